// The title screen drawn as the reader draws it at start: the reader's start-up and its chapter
// menu run on the sim machine's drive with the book file on it, behind a console that draws the
// text memory as the window does. The first wait for a key is the picture; the console then
// asks the reader to end, and the menu leaves as it does when the window is closed.
#include "mkbook/title_picture.h"

#include <stdexcept>
#include <string>

#include "app/run_program.h"
#include "book/open_book.h"
#include "book/screen_font.h"
#include "menu/chapter_menu.h"
#include "platform/builtin_font.h"
#include "platform/core_console.h"
#include "platform/sim/sim_file_system.h"
#include "platform/sim/sim_printer.h"
#include "platform/sim/sim_process.h"
#include "platform/window/png_file.h"
#include "platform/window/vga_text_adapter.h"

namespace mkbook {
namespace {

using platform::window::Image;

constexpr char kBookPath[] = "C:\\BOOK.EXE";
constexpr int kCellWidth = 9;  // the window's, as a VGA's text mode

// The window console's screen without a window: the text memory drawn with the built-in font of
// the code page until a user font is loaded, and the mouse and colours the window has. The
// first read of input takes the picture, then answers an end request for good.
class PictureConsole final : public platform::CoreConsole {
 public:
  PictureConsole() : CoreConsole([this] { return clock_ms_; }), font_(platform::BuiltInFont()) {
    text_.cursor.visible = false;
  }

  const std::optional<Image>& picture() const { return picture_; }

  platform::TextMemory& Text() override { return text_; }
  void Present() override {}
  bool ColourDisplay() const override { return true; }
  void RestoreStartMode() override {
    font_ = platform::BuiltInFont(codePage());
    font_loaded_ = false;
  }
  bool MousePresent() const override { return true; }
  std::optional<platform::InputEvent> ReadInput(int timeout_ms) override {
    if (!picture_) {
      picture_ = platform::window::RenderTextMode(text_, font_, kCellWidth);
      core_.End();
    }
    return CoreConsole::ReadInput(timeout_ms);
  }
  void SetMousePosition(int column, int row) override { core_.mouse().Place(column, row); }
  void Delay(int ms) override { clock_ms_ += static_cast<std::uint64_t>(ms); }

  // The VGA text adapter's way in: a user font loaded into block 0.
  void LoadGlyphs(const std::uint8_t* patterns, int height, int count, int first) {
    font_loaded_ = true;
    platform::window::LoadGlyphs(font_, patterns, height, count, first);
  }

 protected:
  void CodePageChanged() override {
    if (!font_loaded_) font_ = platform::BuiltInFont(codePage());
  }

 private:
  // Nothing comes in but the end the first read asks for.
  void WaitForInput(int) override {}

  platform::TextMemory text_;
  platform::FontPatterns font_;
  bool font_loaded_ = false;
  std::optional<Image> picture_;
  std::uint64_t clock_ms_ = 0;
};

// The book on drive C: in memory; nothing is printed or run, and no setting of the user's
// environment reaches it.
class PictureMachine final : public platform::Machine {
 public:
  explicit PictureMachine(std::span<const std::uint8_t> book_file) {
    files_.AddFile(kBookPath, std::vector<std::uint8_t>(book_file.begin(), book_file.end()));
  }
  platform::Console& console() override { return console_; }
  platform::FileSystem& files() override { return files_; }
  const platform::Settings& settings() override { return settings_; }
  platform::VideoAdapter& video() override { return video_; }
  platform::Process& process() override { return process_; }
  platform::Printer& printer() override { return printer_; }
  PictureConsole& pictureConsole() { return console_; }

 private:
  PictureConsole console_;
  platform::window::VgaTextAdapter<PictureConsole> video_{console_};
  platform::sim::SimFileSystem files_;
  platform::Settings settings_;
  platform::sim::SimProcess process_;
  platform::sim::SimPrinter printer_;
};

// The start of the reader's own run up to its chapter menu, without what a run at a reader's
// desk adds: the self-check, the places kept, the start command, the code page's guess.
void ShowChapterMenu(app::Program& program, bool& opens_on_menu) {
  screen::Session& session = program.session;
  book::BookState& book = program.book;
  program.toolkit.CursorOff();
  book::OpenBook(session, book, program.BookPath());
  opens_on_menu = book.chapterCount > 1;
  if (opens_on_menu) {
    if (book.fontOffset != 0) book::LoadScreenFont(session, book);
    menu::RunChapterMenu(session, book, program.bookmarks, program.dictionary, program.picker,
                         program.commands);
  }
  book::CloseBook(session, book);
  if (book.fontLoaded) book::ReleaseScreenFont(session, book);
}

}  // namespace

std::optional<Image> TitleScreenPicture(std::span<const std::uint8_t> book_file,
                                        const platform::CodePage& code_page) {
  PictureMachine machine(book_file);
  machine.SetCodePage(code_page);
  bool opens_on_menu = false;
  const int exit_code = app::RunProgram(
      machine, {kBookPath}, [&](app::Program& program) { ShowChapterMenu(program, opens_on_menu); },
      platform::kDefaultHeapBytes, exec::CommandConsent::Refused, app::CodePageChoice::Named);
  // A book the reader cannot open ends with a run-time error, its picture the error's box.
  if (exit_code != 0 || (opens_on_menu && !machine.pictureConsole().picture())) {
    throw std::runtime_error("the reader ended with code " + std::to_string(exit_code) +
                             " before it showed the title screen");
  }
  if (!opens_on_menu) return std::nullopt;
  return machine.pictureConsole().picture();
}

std::vector<std::uint8_t> TitleScreenPng(std::span<const std::uint8_t> book_file,
                                         const platform::CodePage& code_page) {
  const std::optional<Image> picture = TitleScreenPicture(book_file, code_page);
  if (!picture) return {};
  std::vector<std::uint8_t> png = platform::window::EncodePng(*picture);
  if (png.empty()) {
    throw std::runtime_error("the title screen's picture cannot be packed (zlib is missing)");
  }
  return png;
}

}  // namespace mkbook
