#pragma once
#include "TestSupport.h"
#include <QTemporaryDir>

namespace rvtest {

// Makes `folder` the program folder, with the shipped report files copied into its Reports/, on a
// workstation without a printer: every document the code prints is written as a PDF under that folder.
void beginPdfWorkstation(const QString& folder);
// Restores the executable's folder and the system's printers.
void endPdfWorkstation();

// Where a document named `stem` is written (the program's PDF folder).
QString pdfPath(const QString& stem);
// Where the charge slip numbered `slip` is written.
QString slipPdf(const QString& slip);
// The text of a PDF laid out as on paper (pdftotext); an unreadable file fails the test.
QString pdfText(const QString& path);
// The text of the charge slip numbered `slip`.
QString slipText(const QString& slip);
// How many pictures a PDF holds (pdfimages); an unreadable file fails the test.
int pdfPictures(const QString& path);

// A test of `Base` (a SessionTest) on such a workstation, with a program folder of its own.
template <class Base>
class PdfWorkstationTest : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        beginPdfWorkstation(programDir.path());
    }
    void TearDown() override {
        endPdfWorkstation();
        Base::TearDown();
    }

    QTemporaryDir programDir;
};

}  // namespace rvtest
