// The hypertext look-up over any DictionaryBlock: a sound book whose page shows hyperwords, H
// pressed, then a bounded key script from the input. The first byte picks the page.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_script.h"
#include "maker/book_source.h"
#include "maker/dos_stub.h"

namespace {

// One hyperword (its definition opens at once), several (the list opens), one past the first
// screen, and one of every size the index allows.
const std::vector<std::vector<std::string>> kPages = {
    {"see |Apple| now"},
    {"|Apple| and |Pear|", "|Spaced| |Blank| |Wide|", "|Run| |Plain| |Short|"},
    {"|a|", "|b|", "|c|", "|d|", "|e|", "|f|", "|g|", "|h|", "|i|", "|j|", "|k|", "|l|", "|m|"},
    {"|" + std::string(30, 'W') + "|", "|" + std::string(31, 'X') + "|", "|~||"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  platform::sim::SimMachine machine;
  machine.PushKey('H');
  const auto block = fuzz::PushKeyScript(machine, {data + 1, size - 1});
  maker::BookSource source;
  source.AddChapter("Words", kPages[data[0] % kPages.size()]);
  source.dictionary.assign(block.begin(), block.end());
  if (source.dictionary.empty()) source.dictionary.push_back(0);
  fuzz::RunReader(machine, maker::BuildBook(source, maker::MinimalDosStub()));
  return 0;
}
