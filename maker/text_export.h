// mkbook export --text: a book as plain UTF-8 text files: chapterNN.txt for each chapter with the
// marks taken out exactly as printing takes them out, dictionary.txt with every definition, and
// contents.txt naming the title and the file of each chapter.
#pragma once

#include "maker/book_file.h"
#include "maker/new_files.h"

namespace maker {

NewFiles TextExport(const BookView& view);

}  // namespace maker
