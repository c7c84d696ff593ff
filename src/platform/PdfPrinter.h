#pragma once
#include <QString>

namespace rv {

// The print-to-PDF printer: documents sent to it are saved without prompting into an output folder.
class PdfPrinter {
public:
    QString outputFolder;
    QString outputName;
    bool autoSave = true;
};

}  // namespace rv
