// A CUPS destination through libcups (loaded at the first print): whether it takes jobs now, and
// jobs sent to it typed text/plain, whatever their first line looks like (a chapter starting
// "%!PS" is printed as text, never run as PostScript). Every wait on the print server asks the
// stop check in short steps and gives up after the stall limit, so no call holds the reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"

typedef struct _http_s http_t;

namespace platform::posix {

struct CupsLibrary;

class CupsQueue {
 public:
  using StopCheck = Printer::StopCheck;

  explicit CupsQueue(int stall_limit_ms) : stall_limit_ms_(stall_limit_ms) {}
  CupsQueue(const CupsQueue&) = delete;
  CupsQueue& operator=(const CupsQueue&) = delete;
  ~CupsQueue();  // an unfinished job is cancelled

  // True when the server knows the destination (empty: the default one, as CUPS's own tools
  // find it), and it is neither stopped nor rejecting jobs. False without libcups or a server.
  bool Ready(const std::string& destination, const StopCheck& stop);
  // 0, kStopped or a device error. The first write after Ready creates the job on the
  // destination Ready found.
  int Write(std::string_view bytes, const StopCheck& stop);
  // Hands the job over; 0 when the server took it (also for a job with nothing in it).
  int EndJob(const StopCheck& stop);
  // Gives up the open job: the server is told to cancel it.
  void CancelJob();

 private:
  // Reaches the print server within limit_ms, and arms its waits as Watch does.
  bool Connect(const StopCheck& stop, int limit_ms);
  void Disconnect();
  // Arms the waits of the calls that follow: each asks the stop check in short steps, and all
  // give up once limit_ms have passed.
  void Watch(const StopCheck& stop, int limit_ms);
  static int KeepWaiting(http_t* http, void* self);
  // The error of a failed call: kStopped when the stop check asked for it.
  int Failure() const;

  int stall_limit_ms_;
  const CupsLibrary* cups_ = nullptr;
  http_t* http_ = nullptr;
  std::string destination_;  // the name of the destination found ready
  int job_id_ = 0;
  const StopCheck* stop_ = nullptr;
  std::int64_t give_up_ms_ = 0;
  bool stopped_ = false;
};

}  // namespace platform::posix
