// Compiling the author's dictionary source into a DictionaryBlock, and back.
#include "maker/dictionary_source.h"

namespace maker {

std::vector<std::uint8_t> CompileDictionary(const std::string& source_utf8,
                                            const std::string& file_name) {
  (void)source_utf8;
  (void)file_name;
  return {};
}

std::string DecompileDictionary(std::span<const std::uint8_t> block) {
  (void)block;
  return {};
}

}  // namespace maker
