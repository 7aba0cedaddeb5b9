// The EPUB's container: the mimetype entry first and stored, META-INF/container.xml naming the
// package document, the package (metadata, manifest, spine), the navigation document, and the
// XHTML documents of the HTML export.
#include "maker/epub_export.h"

#include <array>
#include <cstdio>

#include "book/text_rules.h"
#include "maker/html_export.h"

namespace maker {

namespace {

// All four names lie in the archive's root beside the exported documents, so the package and the
// navigation can link to them by bare file name.
constexpr const char* kPackage = "content.opf";
constexpr const char* kNavigation = "nav.xhtml";
constexpr const char* kCoverImage = "cover.png";
constexpr const char* kCoverPage = "cover.xhtml";

// Cuts blanks at both ends and keeps those inside: "  A B " has its first character at 2 and its
// last at 4, so 3 characters, "A B", are taken. A text of blanks alone gives an empty string,
// which the callers test to choose a replacement title.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  // Without this return substr would be given npos as its start and throw.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// 128 bits of two FNV-1a hashes over every document, as a UUID of the name-based kind (version
// 8, RFC 9562): the same documents give the same identifier, any change another.
std::string ContentsIdentifier(const NewFiles& documents) {
  // The second start value is the first with its two 32-bit halves swapped, so the two hashes
  // differ from the first byte on.
  std::array<std::uint64_t, 2> hash = {0xCBF29CE484222325ull, 0x84222325CBF29CE4ull};
  const auto mix = [&](std::string_view bytes) {
    for (const char c : bytes) {
      for (std::uint64_t& h : hash) {
        // The cast keeps a byte from 0x80 up from being sign-extended where char is signed; the
        // identifier would otherwise depend on the platform.
        h ^= static_cast<std::uint8_t>(c);
        h *= 0x100000001B3ull;
      }
    }
    // Done at the end of each call, so the second hash also depends on where a name or a
    // document's contents end, not just on the bytes run together.
    hash[1] = hash[1] << 13 | hash[1] >> 51;  // the two streams stay apart
  };
  // The order of the documents counts as well as their contents: moving one changes the
  // identifier.
  for (const auto& [name, bytes] : documents) {
    mix(name);
    mix(bytes);
  }
  // A UUID has 36 characters, so 40 leaves room for the terminating zero.
  char text[40];
  // The groups take 32, 16 and 12 bits of the first hash, then 14 and 48 bits of the second. The
  // fixed "8" is the version digit, and 0x8000 with the mask 0x3FFF sets the two variant bits to
  // binary 10, so 122 bits of hash remain.
  std::snprintf(text, sizeof text, "%08x-%04x-8%03x-%04x-%012llx",
                static_cast<unsigned>(hash[0] >> 32), static_cast<unsigned>(hash[0] >> 16 & 0xFFFF),
                static_cast<unsigned>(hash[0] & 0x0FFF),
                static_cast<unsigned>(0x8000 | (hash[1] >> 48 & 0x3FFF)),
                static_cast<unsigned long long>(hash[1] & 0xFFFFFFFFFFFFull));
  return std::string("urn:uuid:") + text;
}

// Must give the same names as ChapterPage in the HTML export, which counts from 1 while index
// counts from 0: index 0 is chapter01.xhtml, index 9 is chapter10.xhtml. A book without a header
// has its single chapter in index.xhtml.
std::string ChapterDocument(const BookView& view, std::size_t index) {
  if (!view.header) return "index.xhtml";
  return (index + 1 < 10 ? "chapter0" : "chapter") + std::to_string(index + 1) + ".xhtml";
}

// Lets the package and the navigation mention the cover and the dictionary just when the list
// holds them, so no link points at an absent file.
bool HasDocument(const NewFiles& documents, const std::string& name) {
  for (const auto& file : documents) {
    if (file.first == name) return true;
  }
  return false;
}

// Ends after the head, so the caller adds the body and closes the html element. The title is
// inserted as it is and must already be escaped.
std::string XhtmlStart(const std::string& title) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
         "xmlns:epub=\"http://www.idpf.org/2007/ops\">\n<head>\n<meta charset=\"utf-8\"/>\n"
         "<title>" +
         title + "</title>\n<link rel=\"stylesheet\" href=\"book.css\"/>\n</head>\n";
}

// The cover page: the title screen's picture as large as the reading system's page allows.
std::string CoverPage(const BookView& view) {
  // BookTitleText returns escaped text, quotes included, so it can stand in the alt attribute
  // below without a second escaping.
  std::string title = Trimmed(BookTitleText(view));
  if (title.empty()) title = "the book";
  return XhtmlStart("Cover") +
         "<body class=\"cover\">\n<section epub:type=\"cover\">\n<img src=\"" +
         std::string(kCoverImage) + "\" alt=\"The title screen of " + title +
         "\" style=\"max-width: 100%; max-height: 100%\"/>\n</section>\n</body>\n</html>\n";
}

// The table of contents in menu order, then the dictionary; landmarks for the reading system.
std::string NavigationDocument(const BookView& view, const NewFiles& documents) {
  // Titles are trimmed while still in the code page and escaped afterwards. A blank title becomes
  // "Chapter 3" for the third chapter, because a navigation link without text could not be seen or
  // chosen.
  std::string toc;
  for (std::size_t i = 0; i < view.chapters.size(); ++i) {
    std::string title = Trimmed(view.chapters[i].entry.title);
    title = title.empty() ? "Chapter " + std::to_string(i + 1) : EscapedText(title, *view.codePage);
    toc += "<li><a href=\"" + ChapterDocument(view, i) + "\">" + title + "</a></li>\n";
  }
  const bool dictionary = HasDocument(documents, "dictionary.xhtml");
  if (dictionary) toc += "<li><a href=\"dictionary.xhtml\">Dictionary</a></li>\n";
  // The landmarks are built from the last to the first: each later step puts its item in front,
  // which gives cover, title page, book.
  std::string landmarks = "<li><a epub:type=\"bodymatter\" href=\"" +
                          ChapterDocument(view, 0) + "\">The book</a></li>\n";
  // Without a header index.xhtml is the chapter itself, already linked as the book, so there is no
  // title page to name.
  if (view.header) {
    landmarks = "<li><a epub:type=\"titlepage\" href=\"index.xhtml\">Title page</a></li>\n" +
                landmarks;
  }
  if (HasDocument(documents, kCoverPage)) {
    landmarks = "<li><a epub:type=\"cover\" href=\"" + std::string(kCoverPage) +
                "\">Cover</a></li>\n" + landmarks;
  }
  // The landmarks are for the reading system alone: the hidden attribute keeps them off the page,
  // while the table of contents stays visible.
  return XhtmlStart("Contents") +
         "<body class=\"index\">\n<nav epub:type=\"toc\" id=\"toc\">\n<h1>Contents</h1>\n<ol>\n" +
         toc + "</ol>\n</nav>\n<nav epub:type=\"landmarks\" id=\"landmarks\" hidden=\"hidden\">\n"
         "<h2>Landmarks</h2>\n<ol>\n" +
         landmarks + "</ol>\n</nav>\n</body>\n</html>\n";
}

// Replaces the first dot by a hyphen: chapter01.xhtml becomes chapter01-xhtml. Keeping the
// extension in the id tells cover.png and cover.xhtml apart. The name must contain a dot.
std::string ManifestId(const std::string& name) {
  return name.substr(0, name.find('.')) + "-" + name.substr(name.find('.') + 1);
}

// Every other name counts as XHTML, so a new kind of document needs its own case here.
std::string MediaType(const std::string& name) {
  if (name.ends_with(".css")) return "text/css";
  if (name.ends_with(".png")) return "image/png";
  return "application/xhtml+xml";
}

// Title and description are escaped here, but identifier and modified go into the XML as given. A
// package must have a title, hence the fallback for a blank one.
std::string PackageDocument(const BookView& view, const NewFiles& documents,
                            const std::string& identifier, const std::string& modified) {
  std::string title = Trimmed(BookTitleText(view));
  if (title.empty()) title = "A book";
  std::string metadata = "<dc:identifier id=\"book-id\">" + identifier +
                         "</dc:identifier>\n<dc:title>" + title +
                         "</dc:title>\n<dc:language>en</dc:language>\n";
  // The description joins the title lines that hold text, leaving out any equal to the title. With
  // the lines "MY BOOK", "", "by me" and "1990" the title is "MY BOOK" and the description "by me
  // / 1990". The lines are escaped before they are compared, because title is escaped already.
  if (view.header) {
    std::string description;
    for (const std::string& line : view.header->titleLines) {
      const std::string text = Trimmed(line);
      if (!text.empty() && EscapedText(text, *view.codePage) != title) {
        description += (description.empty() ? "" : " / ") + EscapedText(text, *view.codePage);
      }
    }
    if (!description.empty()) metadata += "<dc:description>" + description + "</dc:description>\n";
  }
  metadata += "<meta property=\"dcterms:modified\">" + modified + "</meta>\n";
  // Reading systems of EPUB 2's time find the cover by this.
  if (HasDocument(documents, kCoverImage)) {
    // The content must be the picture's manifest id, cover-png, and not its file name.
    metadata += "<meta name=\"cover\" content=\"" + ManifestId(kCoverImage) + "\"/>\n";
  }

  // The navigation document is not in documents, so its item is written separately. It has no
  // place in the spine and is reached as the table of contents.
  std::string manifest = "<item id=\"nav\" href=\"" + std::string(kNavigation) +
                         "\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n";
  std::string spine;
  // The order of documents becomes the reading order: the cover page if there is one, the index,
  // the chapters, the dictionary. The style sheet and the picture are listed in the manifest
  // alone. The spine refers to items by id, so both strings must take it from ManifestId.
  for (const auto& [name, bytes] : documents) {
    manifest += "<item id=\"" + ManifestId(name) + "\" href=\"" + name + "\" media-type=\"" +
                MediaType(name) + "\"" +
                (name == kCoverImage ? " properties=\"cover-image\"" : "") + "/>\n";
    if (name.ends_with(".xhtml")) spine += "<itemref idref=\"" + ManifestId(name) + "\"/>\n";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
         "unique-identifier=\"book-id\">\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n" +
         metadata + "</metadata>\n<manifest>\n" + manifest + "</manifest>\n<spine>\n" + spine +
         "</spine>\n</package>\n";
}

}  // namespace

// The order of steps matters. The cover joins the documents before the identifier is computed, so
// a changed picture changes the identifier, and before the package and navigation are written,
// since both search the list for it.
std::vector<ZipEntry> EpubEntries(const BookView& view, const std::string& modified,
                                  const std::vector<std::uint8_t>& cover_png) {
  NewFiles documents = XhtmlDocuments(view);
  if (!cover_png.empty()) {
    // Inserted at the front so that the cover page comes first in the spine.
    documents.insert(documents.begin(),
                     {{kCoverImage, std::string(cover_png.begin(), cover_png.end())},
                      {kCoverPage, CoverPage(view)}});
  }
  // The time in modified is not part of the hash, so exporting an unchanged book later keeps its
  // identifier.
  const std::string identifier = ContentsIdentifier(documents);
  // The EPUB container format requires mimetype to be the first entry and uncompressed, so that a
  // program can recognise the file from its first bytes. Nothing may be put before it, and its
  // false must stay.
  std::vector<ZipEntry> entries = {
      {"mimetype", "application/epub+zip", false},
      {"META-INF/container.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
       "<rootfiles>\n<rootfile full-path=\"" +
           std::string(kPackage) +
           "\" media-type=\"application/oebps-package+xml\"/>\n</rootfiles>\n</container>\n"},
      {kPackage, PackageDocument(view, documents, identifier, modified)},
      {kNavigation, NavigationDocument(view, documents)},
  };
  // The picture is packed already: it is stored as it is.
  for (const auto& [name, bytes] : documents) entries.push_back({name, bytes, name != kCoverImage});
  return entries;
}

std::vector<std::uint8_t> EpubBook(const BookView& view, const std::string& modified,
                                   const std::vector<std::uint8_t>& cover_png) {
  return MakeZipArchive(EpubEntries(view, modified, cover_png));
}

}  // namespace maker
