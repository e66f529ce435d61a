/*
 * Runs one function at a time on a fixed set of threads and shares out blocks of points among
 * them. Start publishes the function under mutex_ with a new generation_, each Loop runs it once,
 * and Finish waits until running_ is back to 0. BlocksAhead builds on this: workers and the
 * waiting caller draw block numbers from next_ and report through done_.
 */
#include "plot/PointWorkers.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace tracelon {

std::size_t PointWorkers::BlockPointsFor(std::chrono::nanoseconds perPoint, std::size_t least) {
  if (perPoint.count() <= 0) return MaxBlockPoints;
  // 10 microseconds per point give 200 points; 1 microsecond gives 2000, cut to 256; 5
  // milliseconds give 0, raised to least.
  const auto points = static_cast<std::size_t>(BlockWork / perPoint);
  return std::clamp<std::size_t>(points, std::min(least, MaxBlockPoints), MaxBlockPoints);
}

PointWorkers& PointWorkers::Shared() {
  static PointWorkers workers(std::min(std::thread::hardware_concurrency(), MaxThreads));
  return workers;
}

// Holds use_ from before Start until after Finish, so a second Job waits here for the first to
// end.
PointWorkers::Job::Job(PointWorkers& workers, std::function<void(std::size_t)> work,
                       std::atomic<bool>& ending)
    : workers_(workers), use_(workers.use_), ending_(ending) {
  workers_.Start(std::move(work));
}

PointWorkers::Job::~Job() {
  ending_.store(true, std::memory_order_relaxed);
  workers_.Finish();
}

PointWorkers::PointWorkers(unsigned threads) {
  // If a thread fails to start, those already running are kept and Size() is smaller.
  try {
    for (unsigned i = 1; i < threads; ++i) {
      threads_.emplace_back([this, i] { Loop(i - 1); });
    }
  } catch (const std::system_error&) {
  }
}

PointWorkers::~PointWorkers() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void PointWorkers::Start(std::function<void(std::size_t)> work) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    work_ = std::move(work);
    running_ = threads_.size();
    ++generation_;
  }
  wake_.notify_all();
}

void PointWorkers::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return running_ == 0; });
}

void PointWorkers::Loop(std::size_t index) {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Comparing generations ignores spurious wakeups and catches a Start whose notification came
      // before this wait.
      wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
      if (quit_) return;
      seen = generation_;
    }
    // Called without the lock: work_ stays unchanged until running_ reaches 0.
    work_(index);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (--running_ == 0) idle_.notify_all();
    }
  }
}

BlocksAhead::BlocksAhead(std::size_t begin, std::size_t end, std::size_t blockPoints,
                         bool onWorkers, Work work)
    : begin_(begin),
      end_(end),
      blockPoints_(std::max<std::size_t>(blockPoints, 1)),
      blocks_(end > begin ? (end - begin + blockPoints_ - 1) / blockPoints_ : 0),
      work_(std::move(work)),
      done_(new std::atomic<bool>[blocks_]()) {
  PointWorkers& workers = PointWorkers::Shared();
  if (!onWorkers || workers.Size() == 0 || blocks_ < 2) return;
  job_.emplace(
      workers,
      [this](std::size_t worker) {
        while (!ending_.load(std::memory_order_relaxed) && WorkOutNext(worker)) {
        }
      },
      ending_);
}

BlocksAhead::~BlocksAhead() { job_.reset(); }

bool BlocksAhead::WorkOutNext(std::size_t thread) {
  // Each number is handed out once; the counter may run past blocks_.
  const std::size_t block = next_.fetch_add(1);
  if (block >= blocks_) return false;
  work_(thread, BlockBegin(block), BlockEnd(block));
  // Release pairs with the acquire in WaitFor, making the block's points visible to the caller.
  done_[block].store(true, std::memory_order_release);
  done_[block].notify_all();
  return true;
}

void BlocksAhead::WaitFor(std::size_t block) {
  while (!done_[block].load(std::memory_order_acquire)) {
    // Without workers the caller makes every block up to the wanted one here; it sleeps only when
    // none is left to take.
    if (!WorkOutNext(Own)) done_[block].wait(false, std::memory_order_acquire);
  }
}

}  // namespace tracelon
