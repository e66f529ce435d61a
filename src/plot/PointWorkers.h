// Threads kept for the whole run to work out the points of long curves and
// long scans ahead of the thread that draws or searches: starting threads
// for every command would cost a good part of its work. One job at a time
// runs on all of them.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tracelon {

class PointWorkers {
 public:
  // At most this many threads in all, the caller's own included.
  static constexpr unsigned MaxThreads = 8;
  // The work goes in blocks of at most MaxBlockPoints points, each about
  // BlockWork by the cost per point measured so far, so that the caller, who
  // follows its budget block by block, never waits long for one.
  static constexpr std::size_t MaxBlockPoints = 256;
  static constexpr std::chrono::nanoseconds BlockWork = std::chrono::milliseconds(2);
  static std::size_t BlockPointsFor(std::chrono::nanoseconds perPoint);

  // The program's workers, as many as the processor has cores (up to
  // MaxThreads) less the caller's thread, started at the first use.
  static PointWorkers& Shared();

  std::size_t Size() const { return threads_.size(); }

  // Runs `work(i)` on each kept thread i; on leaving, raises `ending` (which
  // `work` heeds) and waits until every thread is done with it.
  class Job {
   public:
    Job(PointWorkers& workers, std::function<void(std::size_t)> work, std::atomic<bool>& ending);
    ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

   private:
    PointWorkers& workers_;
    std::lock_guard<std::mutex> use_;
    std::atomic<bool>& ending_;
  };

  ~PointWorkers();
  PointWorkers(const PointWorkers&) = delete;
  PointWorkers& operator=(const PointWorkers&) = delete;

 private:
  // `threads` in all with the caller's thread, as far as they start.
  explicit PointWorkers(unsigned threads);

  void Start(std::function<void(std::size_t)> work);
  void Finish();
  void Loop(std::size_t index);

  std::mutex use_;  // one job at a time
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::function<void(std::size_t)> work_;
  std::uint64_t generation_ = 0;
  std::size_t running_ = 0;
  bool quit_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tracelon
