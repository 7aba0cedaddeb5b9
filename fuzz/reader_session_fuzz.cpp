// The whole reader on the sim machine over any book data behind the DOS stub (sealed, so the
// self-check lets it be read), with a bounded key script from the input's front.
#include <cstdint>

#include "fuzz_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::sim::SimMachine machine;
  const auto book_data = fuzz::PushKeyScript(machine, {data, size});
  fuzz::RunReader(machine, fuzz::SealedBookFile(book_data));
  return 0;
}
