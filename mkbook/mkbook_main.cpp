// mkbook: builds a book from its sources, writes a book's sources back, reports a book's
// structure, exports it. The commands live in the maker library; this finds the default viewer
// beside itself and gives the EPUB export the reader's own title screen for its cover.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "maker/mkbook_command.h"
#include "mkbook/title_picture.h"

int main(int argc, char** argv) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv[0], error);
  return maker::RunMkbook(std::vector<std::string>(argv + 1, argv + argc),
                          self.parent_path() / "ebook", std::cout, std::cerr,
                          mkbook::TitleScreenPng);
}
