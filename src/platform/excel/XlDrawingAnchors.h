#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class XlPackage;

// Where the pictures of a saved sheet sit. libxlsxwriter finds a picture's cell by adding up the
// heights of every row above it, for each picture, which takes minutes on a sheet of thousands
// of pictures under hundreds of thousands of rows. The writer hands it the pictures at A1 and
// the anchors are set here afterwards from running totals of the sheet's row heights and
// column widths, in the drawing part libxlsxwriter wrote.
struct XlSheetPictureLayout
{
    int sheetNumber = 0;                   // 1-based, as the package names the sheet part
    std::vector<uint32_t> rowPixels;       // rows 1..n as written; later rows have the default
    uint32_t defaultRowPixels = 20;
    std::vector<uint32_t> columnPixels;    // every column of the sheet
    struct Spot
    {
        int row = 1, col = 1;              // 1-based cell of the top-left corner
        int32_t xOffset = 0, yOffset = 0;  // pixels inside that cell
        bool aspectLocked = true;          // false: the saved picture's aspect ratio is free
    };
    std::vector<Spot> spots;               // in the order the pictures were handed over
};

// Pixels of a row of `points` height and of a column `width` characters wide, as Excel draws them.
uint32_t xlRowPixels(double points);
uint32_t xlColumnPixels(double width);

// Rewrites the anchors of the pictures in the drawing parts of `pkg`. Throws XlException when the
// package is not as libxlsxwriter writes it.
void xlPlacePictures(XlPackage &pkg, const std::vector<XlSheetPictureLayout> &sheets);
