#pragma once

#include "LibraryStreams.h"

#include <string>
#include <string_view>
#include <vector>

class XlPackage;

// A reader drops the blanks (space, tab, line ends) at either end of an element's text unless the
// element says xml:space="preserve"; LibreOffice does so with the text a formula left. libxlsxwriter
// says it for the cells' texts, never for a formula's text (<v>) nor for the page headers and
// footers. The formulas' texts are set right as the sheet's rows go into their temporary file
// (XlEdgeBlanksFilter), where the library lets that file be taken over; the rest in the saved
// package, in the sheets that need it.

// True when `utf8`, written as an element's text, would lose blanks at an end.
bool xlHasEdgeBlanks(std::string_view utf8);

// Puts xml:space="preserve" on each <v> whose text begins or ends with a blank, in what
// libxlsxwriter writes of a sheet's rows. A <v> cut by a chunk's end waits for the next chunk.
class XlEdgeBlanksFilter : public files::StreamFilter
{
public:
    void take(std::string_view chunk, std::string &out) override;
    void finish(std::string &out) override;

private:
    std::string m_kept;
};

// The sheet part `xml` with xml:space="preserve" on each formula text, header and footer that
// begins or ends with a blank.
std::string xlKeepEdgeBlanks(std::string_view xml);

// Does it to the sheet parts `sheetNumbers` (1-based, as the package numbers them) of `pkg`.
void xlKeepEdgeBlanks(XlPackage &pkg, const std::vector<int> &sheetNumbers);
