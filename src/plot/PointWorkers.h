// Threads kept for the whole run to work out the points of long curves and
// long scans ahead of the thread that draws or searches: starting threads
// for every command would cost a good part of its work. One job at a time
// runs on all of them.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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
  // At least `least` points: a compiled formula evaluates many points at a
  // time for a fraction of their cost one by one.
  static std::size_t BlockPointsFor(std::chrono::nanoseconds perPoint, std::size_t least = 1);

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

// The points [begin, end) of a batch worked out in blocks ahead of the
// thread that takes them in order: the kept workers take the blocks one after
// another as they come free, and the caller, waiting for a block that is not
// done, works out the next free one itself. `work(thread, from, to)` works
// out the points [from, to) on the kept worker `thread`, or on the caller's
// thread (Own); it raises nothing. Leaving waits for every worker.
class BlocksAhead {
 public:
  static constexpr std::size_t Own = static_cast<std::size_t>(-1);
  using Work = std::function<void(std::size_t thread, std::size_t from, std::size_t to)>;

  // On the kept workers where `onWorkers`, else on the caller's thread alone.
  BlocksAhead(std::size_t begin, std::size_t end, std::size_t blockPoints, bool onWorkers,
              Work work);
  ~BlocksAhead();
  BlocksAhead(const BlocksAhead&) = delete;
  BlocksAhead& operator=(const BlocksAhead&) = delete;

  std::size_t Count() const { return blocks_; }
  std::size_t BlockBegin(std::size_t block) const { return begin_ + block * blockPoints_; }
  std::size_t BlockEnd(std::size_t block) const {
    return std::min(end_, begin_ + (block + 1) * blockPoints_);
  }
  // The block that holds point i.
  std::size_t BlockOf(std::size_t i) const { return (i - begin_) / blockPoints_; }
  // Until the block is worked out.
  void WaitFor(std::size_t block);

 private:
  // Works out the next block nobody has taken; false when none is left.
  bool WorkOutNext(std::size_t thread);

  std::size_t begin_;
  std::size_t end_;
  std::size_t blockPoints_;
  std::size_t blocks_;
  Work work_;
  std::unique_ptr<std::atomic<bool>[]> done_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> ending_{false};
  // Last: leaving ends the job before anything it uses goes.
  std::optional<PointWorkers::Job> job_;
};

}  // namespace tracelon
