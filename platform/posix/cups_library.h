// libcups, loaded at the first print through CUPS and never at start, so a reader that does not
// print maps none of its libraries (about thirty: TLS, Kerberos, DNS-SD): the CUPS entry points
// the printer uses, found by name in the loaded library.
#pragma once

#include <cups/cups.h>

namespace platform::posix {

// clang-format off
#define EBOOK_CUPS_ENTRY_POINTS(X)                                                               \
  X(cupsCancelJob2) X(cupsCreateJob) X(cupsEncryption) X(cupsFinishDocument) X(cupsFreeDests)    \
  X(cupsGetNamedDest) X(cupsGetOption) X(cupsServer) X(cupsStartDocument)                        \
  X(cupsWriteRequestData) X(httpClose) X(httpConnect2) X(httpSetTimeout) X(ippPort)
// clang-format on

struct CupsLibrary {
#define EBOOK_CUPS_ENTRY_POINT(name) decltype(&::name) name = nullptr;
  EBOOK_CUPS_ENTRY_POINTS(EBOOK_CUPS_ENTRY_POINT)
#undef EBOOK_CUPS_ENTRY_POINT
};

// Loads libcups on the first call and keeps it for the life of the process; nullptr when it is
// not installed or lacks an entry point (tried again at the next call).
const CupsLibrary* Cups();

}  // namespace platform::posix
