// The companion-program switch: " /ZK" behind a program part named RIVUDA or VEDERUZ, as a
// table of command lines before and after.
#include <gtest/gtest.h>

#include <string>

#include "exec/command_runner.h"
#include "platform/sim/sim_file_system.h"

namespace {

TEST(AddSiblingSwitch, CommandLinesBeforeAndAfter) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"RIVUDA", "RIVUDA"},  // no space, no program part
      {"RIVUDA SHOW.PIC", "RIVUDA /ZK  SHOW.PIC"},
      {"C:\\PICS\\RIVUDA.EXE SHOW.PIC", "C:\\PICS\\RIVUDA.EXE /ZK  SHOW.PIC"},
      {"c:\\tools\\rivuda.com a b", "c:\\tools\\rivuda.com /ZK  a b"},
      {"VEDERUZ FILE", "VEDERUZ /ZK  FILE"},
      {"vederuz.exe  two", "vederuz.exe /ZK   two"},
      {"RIVUDA /ZK SHOW.PIC", "RIVUDA /ZK  /ZK SHOW.PIC"},  // a second switch in front
      {"RIVUDAX SHOW.PIC", "RIVUDAX SHOW.PIC"},
      {"ZKNOTE SHOW.PIC", "ZKNOTE SHOW.PIC"},
      {"RIVUDA\\PLAY.EXE X", "RIVUDA\\PLAY.EXE X"},  // the directory is not the name
      {" RIVUDA X", " RIVUDA X"},                    // the program part is empty
      {"", ""},
  };
  platform::sim::SimFileSystem files;
  for (const Case& c : cases) {
    std::string command = c.before;
    exec::AddSiblingSwitch(files, command);
    EXPECT_EQ(command, c.after) << '"' << c.before << '"';
  }
}

}  // namespace
