// The EPUB export: the archive as EPUB readers open it, the navigation in menu order, hyperwords
// as note references that land on their definitions, the identifier that follows the contents,
// and EPUBCheck's verdict (no error, no warning) on the guide's EPUB and every fixture book's.
#include "maker/epub_export.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "book/little_endian.h"
#include "maker/book_file.h"
#include "maker/book_source.h"
#include "maker/manifest.h"
#include "mkbook/title_picture.h"
#include "support/dos_layout_book.h"
#include "support/export_fixture_book.h"
#include "support/temp_dir.h"

namespace {

using test_support::AllMatches;

using Bytes = std::vector<std::uint8_t>;
using Entries = std::vector<std::pair<std::string, std::string>>;
// A fixed time keeps exports repeatable; with the clock's time, two exports of one book could
// differ and the byte comparisons below would fail.
constexpr char kModified[] = "2026-12-25T10:00:00Z";

// The book's EPUB with the cover mkbook gives it: its title screen as the reader shows it.
Bytes Epub(const Bytes& book) {
  return maker::EpubBook(maker::ReadBookFile(book), kModified,
                         mkbook::TitleScreenPng(book, platform::CodePage437()));
}
Bytes Epub(const maker::BookSource& source) {
  return Epub(maker::BuildBook(source, maker::MinimalDosStub()));
}

// The archive read back through its central directory, each entry inflated when deflated.
Entries Unzip(const Bytes& zip) {
  Entries entries;
  // The end record is 22 bytes long when the archive has no comment, so it is expected at exactly
  // that distance from the end; an archive with a comment fails the signature check.
  std::size_t end = zip.size() - 22;
  EXPECT_EQ(book::Get32(zip, end), 0x06054B50u);
  const std::uint16_t count = book::Get16(zip, end + 10);
  std::size_t at = book::Get32(zip, end + 16);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(book::Get32(zip, at), 0x02014B50u);
    const std::uint16_t method = book::Get16(zip, at + 10);
    const std::uint32_t stored = book::Get32(zip, at + 20), size = book::Get32(zip, at + 24);
    const std::uint16_t name_length = book::Get16(zip, at + 28);
    const std::uint32_t local = book::Get32(zip, at + 42);
    const std::string name(zip.begin() + at + 46, zip.begin() + at + 46 + name_length);
    // The local header is 30 bytes plus its own name and extra field. Their lengths are read there
    // because the extra field may differ from the one in the central directory.
    const std::size_t data = local + 30 + book::Get16(zip, local + 26) + book::Get16(zip, local + 28);
    std::string bytes(size, '\0');
    if (method == 0) {
      bytes.assign(zip.begin() + data, zip.begin() + data + stored);
    } else {
      z_stream stream{};
      // Negative window bits mean raw deflate: a ZIP entry carries no zlib header or trailer, and
      // a positive value would make inflate reject the data.
      inflateInit2(&stream, -15);
      stream.next_in = const_cast<Bytef*>(zip.data() + data);
      stream.avail_in = stored;
      stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
      stream.avail_out = size;
      // The output has exactly the size the directory gives, so a stream that unpacks to more
      // cannot reach Z_STREAM_END. One that gives less leaves zero bytes behind, which the
      // checksum below takes in.
      EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END) << name;
      inflateEnd(&stream);
    }
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), size),
              book::Get32(zip, at + 16))
        << name;
    entries.emplace_back(name, bytes);
    // A directory record is 46 fixed bytes followed by name, extra field and comment. All three
    // lengths count, or the next record would be read from the wrong place.
    at += 46 + name_length + book::Get16(zip, at + 30) + book::Get16(zip, at + 32);
  }
  return entries;
}

// The map sorts by name and keeps only one of two entries with the same name, so checks of the
// order or the full list use the Entries instead.
std::map<std::string, std::string> ByName(const Entries& entries) {
  return {entries.begin(), entries.end()};
}

TEST(EpubExport, StartsWithItsStoredMimetypeAndHoldsEveryDocument) {
  const Bytes zip = Epub(test_support::FixtureBook());
  // The local header's fixed part ends at byte 30, then come 8 characters of name and 20 of
  // contents, up to byte 58. They touch only if the entry comes first, is stored and has no extra
  // field.
  EXPECT_EQ(std::string(zip.begin() + 30, zip.begin() + 58), "mimetypeapplication/epub+zip")
      << "readers find the type at byte 30, stored as it is";
  const Entries entries = Unzip(zip);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : entries) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"mimetype", "META-INF/container.xml", "content.opf",
                                             "nav.xhtml", "cover.png", "cover.xhtml", "book.css",
                                             "index.xhtml", "chapter01.xhtml", "chapter02.xhtml",
                                             "dictionary.xhtml"}));
  const auto files = ByName(entries);
  const std::string& package = files.at("content.opf");
  for (const auto& [name, bytes] : entries) {
    // Every other document needs a manifest item; these three belong to the container or are the
    // package itself.
    if (name == "mimetype" || name.starts_with("META-INF/") || name == "content.opf") continue;
    EXPECT_NE(package.find("href=\"" + name + "\""), std::string::npos) << name;
  }
  EXPECT_EQ(AllMatches(package, "<itemref idref=\"([^\"]+)\""),
            (std::vector<std::string>{"cover-xhtml", "index-xhtml", "chapter01-xhtml",
                                      "chapter02-xhtml", "dictionary-xhtml"}));
  // The title contains a tag and an entity written out as plain text. The entity's ampersand has
  // to be escaped again, or readers would show a bare ampersand in its place.
  EXPECT_NE(package.find("<dc:title>Tags &lt;b&gt;&amp;amp; &quot;quotes&quot;</dc:title>"),
            std::string::npos)
      << package;
  EXPECT_NE(package.find("<meta property=\"dcterms:modified\">2026-12-25T10:00:00Z</meta>"),
            std::string::npos);
}

// The cover is the title screen's picture, stored as mkbook packed it, named as the cover image
// in both the EPUB 3 way and the older one, shown on the first page of the spine; a book of one
// chapter, which opens on its page, has none.
TEST(EpubExport, TheCoverIsTheTitleScreenAsTheReaderShowsIt) {
  const Bytes book = maker::BuildBook(test_support::FixtureBook(), maker::MinimalDosStub());
  const Bytes zip = Epub(book);
  const auto files = ByName(Unzip(zip));
  const Bytes png = mkbook::TitleScreenPng(book, platform::CodePage437());
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(files.at("cover.png"), std::string(png.begin(), png.end()));
  // The window's own picture: 80 cells of 9 pixels by 25 of 16.
  EXPECT_EQ(Bytes(png.begin() + 12, png.begin() + 24),
            (Bytes{'I', 'H', 'D', 'R', 0, 0, 0x02, 0xD0, 0, 0, 0x01, 0x90}));
  const std::string& package = files.at("content.opf");
  EXPECT_NE(package.find("<item id=\"cover-png\" href=\"cover.png\" media-type=\"image/png\" "
                         "properties=\"cover-image\"/>"),
            std::string::npos)
      << package;
  EXPECT_NE(package.find("<meta name=\"cover\" content=\"cover-png\"/>"), std::string::npos);
  EXPECT_NE(files.at("cover.xhtml").find("<img src=\"cover.png\""), std::string::npos);
  EXPECT_NE(files.at("nav.xhtml").find("<a epub:type=\"cover\" href=\"cover.xhtml\">"),
            std::string::npos);
  EXPECT_NE(std::search(zip.begin(), zip.end(), png.begin(), png.end()), zip.end())
      << "the picture is packed already: stored as it is";

  maker::BookSource one_chapter;
  one_chapter.AddChapter("Alone", {"A page."});
  const Bytes alone = maker::BuildBook(one_chapter, maker::MinimalDosStub());
  EXPECT_TRUE(mkbook::TitleScreenPng(alone, platform::CodePage437()).empty());
  const auto alone_files = ByName(Unzip(Epub(alone)));
  EXPECT_FALSE(alone_files.contains("cover.png"));
  // Not even a stray id or meta element may mention a cover that the archive does not hold.
  EXPECT_EQ(alone_files.at("content.opf").find("cover"), std::string::npos);
}

TEST(EpubExport, NavigatesInMenuOrderAndEveryLinkLands) {
  maker::BookSource source = test_support::FixtureBook();
  source.AddChapter("  ", {"a chapter whose title is blank"});
  const auto files = ByName(Unzip(Epub(source)));
  const std::string& nav = files.at("nav.xhtml");
  // The first nav element is the table of contents; cutting at its end keeps later links out of
  // the ordered list.
  const std::string toc = nav.substr(0, nav.find("</nav>"));
  EXPECT_NE(toc.find("<nav epub:type=\"toc\""), std::string::npos);
  EXPECT_EQ(AllMatches(toc, "<a href=\"([^\"]+)\""),
            (std::vector<std::string>{"chapter01.xhtml", "chapter02.xhtml", "chapter03.xhtml",
                                      "dictionary.xhtml"}));
  EXPECT_NE(toc.find(">Chapter 3</a>"), std::string::npos) << "a blank title gets a name";

  // A hyperword is a note reference, and lands on the definition the reader would show.
  const std::string& chapter = files.at("chapter01.xhtml");
  EXPECT_NE(chapter.find("<a class=\"hyper\" epub:type=\"noteref\" href=\"dictionary.xhtml#word-2\""),
            std::string::npos)
      << chapter;
  EXPECT_NE(files.at("dictionary.xhtml").find("id=\"word-2\" epub:type=\"endnote\""),
            std::string::npos);
  for (const auto& [name, document] : files) {
    if (!name.ends_with(".xhtml")) continue;
    EXPECT_TRUE(document.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << name;
    for (const std::string& target : AllMatches(document, "href=\"([^\"]+)\"")) {
      // A bare fragment points into the same document; otherwise the part before # is the file.
      // From dictionary.xhtml#word-2 come the file dictionary.xhtml and the id word-2. Without a
      // #, find gives npos and the whole target is the file name.
      const std::string file = target.starts_with('#') ? name : target.substr(0, target.find('#'));
      // An outside link would fail here too, as its target is no archive entry. The assertion ends
      // the test before at() could throw on the missing name.
      ASSERT_TRUE(files.contains(file)) << name << " links to " << target;
      if (target.find('#') != std::string::npos) {
        EXPECT_NE(files.at(file).find("id=\"" + target.substr(target.find('#') + 1) + "\""),
                  std::string::npos)
            << name << " links to " << target;
      }
    }
  }
}

TEST(EpubExport, TheIdentifierFollowsTheContents) {
  const maker::BookSource source = test_support::FixtureBook();
  const auto identifier = [](const Bytes& zip) {
    const std::string package = ByName(Unzip(zip)).at("content.opf");
    // at(0) throws when the package has no identifier of this form, which fails the test rather
    // than comparing two empty results.
    return AllMatches(package, "<dc:identifier id=\"book-id\">(urn:uuid:[0-9a-f-]{36})<").at(0);
  };
  const Bytes first = Epub(source);
  EXPECT_EQ(Epub(source), first) << "the same book, the same bytes";
  EXPECT_EQ(Epub(test_support::DosLayoutBook(source)), first)
      << "laid out otherwise, the same contents";
  maker::BookSource changed = source;
  changed.chapters[0].lines[1] += ".";
  // The archive's bytes would differ after this change anyway, so the identifiers are compared on
  // their own.
  EXPECT_NE(identifier(Epub(changed)), identifier(first));
}

// One Java start checks them all: EPUBCheck's start-up is most of its time.
TEST(EpubCheck, AcceptsTheGuideAndEveryFixtureBookWithoutAWarning) {
  const char* jar = "/usr/share/java/epubcheck.jar";
  // A missing checker fails the test instead of skipping it, so an unchecked export does not look
  // like a passed one.
  ASSERT_TRUE(std::ifstream(jar).good())
      << jar << " is missing: install the Debian package epubcheck (make test does)";
  test_support::TempDir dir;
  maker::BookSource one_chapter;
  one_chapter.AddChapter("Alone", {"A book of `one` chapter, |nothing| to look up."});
  maker::BookSource guide = maker::ReadBookDirectory(SAMPLES_DIR "/guide");
  const std::vector<std::pair<std::string, Bytes>> books = {
      {"guide", Epub(guide)},
      {"fixture", Epub(test_support::FixtureBook())},
      {"dos-layout", Epub(test_support::DosLayoutBook(test_support::FixtureBook()))},
      {"one-chapter", Epub(one_chapter)},
  };
  // java compiles and runs the given source file directly, with the jar on its class path; the
  // book files follow as its arguments.
  std::string command = "java -cp " + std::string(jar) + " " + TESTS_DIR "/epub/CheckEpubs.java";
  for (const auto& [name, zip] : books) {
    const std::filesystem::path file = dir.path() / (name + ".epub");
    // The unnamed stream closes at the end of the statement, so the book is written out before the
    // checker starts.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(zip.data()), zip.size());
    command += " " + file.string();
  }
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string said;
  // The output is read to its end before pclose, or a checker with much to say could block on a
  // full pipe or be cut off.
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) said.append(buffer, n);
  // pclose gives the exit status, which is 0 only when the command ended normally with code 0.
  EXPECT_EQ(::pclose(pipe), 0) << command << "\n" << said;
}

}  // namespace
