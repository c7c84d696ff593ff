// The label printer settings window: defaults, save rules, printer choice and the test print.
#include "LabelTestSupport.h"
#include "TestSupport.h"
#include "platform/Settings.h"
#include "printing/PrinterObject.h"
#include "printing/frmBarcodeSettings.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The application and section under which the settings window keeps every value it saves.
const QString kApp = QStringLiteral("Rivanta");
const QString kSection = QStringLiteral("Printer");

QString stored(const QString& key) { return rv::GetSetting(kApp, kSection, key, QStringLiteral("<none>")).toString(); }

class LabelSettingsTest : public rvtest::SessionTest {
protected:
    // Finds a named child of the window, or null if it has none.
    QLineEdit* box(rv::frmBarcodeSettings& f, const char* name) { return f.findChild<QLineEdit*>(QLatin1String(name)); }
    QPushButton* button(rv::frmBarcodeSettings& f, const char* name) {
        return f.findChild<QPushButton*>(QLatin1String(name));
    }

    // Two installed printers, neither named "Barcode", so choosing the barcode printer fails until
    // a test appends one.
    labeltest::CapturedPrinting capture{{QStringLiteral("Office Laser"), QStringLiteral("Ward Printer")}};
    // The installed-printers hook returns this list afresh on each call, so appending to it later
    // changes what the window finds.
    QStringList& printers = capture.printers;
    std::vector<rv::PrintedDocument>& printed = capture.printed;
};

}  // namespace

// The block destroys the first window before the stored keys are checked.
TEST_F(LabelSettingsTest, OpensWithDefaultsThenShowsStoredValues) {
    {
        rv::frmBarcodeSettings f;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Barcode Settings"));
        EXPECT_FALSE(f.findChild<QCheckBox*>(QStringLiteral("chkUseHardCode"))->isChecked());
        EXPECT_EQ(box(f, "txtFont")->text(), QStringLiteral("Code 128"));
        EXPECT_EQ(box(f, "txtSize")->text(), QStringLiteral("25"));
        EXPECT_EQ(box(f, "txtTop")->text(), QStringLiteral("200"));
        EXPECT_EQ(box(f, "txtLeft")->text(), QStringLiteral("100"));
        EXPECT_EQ(box(f, "txtFontR")->text(), QStringLiteral("Arial Narrow"));
        EXPECT_EQ(box(f, "txtSizeR")->text(), QStringLiteral("8"));
    }
    EXPECT_EQ(stored(QStringLiteral("Font")), QStringLiteral("<none>"));  // opening stores nothing

    // Values are saved as text and read back as numbers when the window opens.
    rv::SaveSetting(kApp, kSection, QStringLiteral("Barcode"), QStringLiteral("1.7"));
    rv::SaveSetting(kApp, kSection, QStringLiteral("FontSize"), QStringLiteral("12.50"));
    rv::SaveSetting(kApp, kSection, QStringLiteral("txtFontR"), QStringLiteral("Tahoma"));
    rv::frmBarcodeSettings f;
    EXPECT_TRUE(f.findChild<QCheckBox*>(QStringLiteral("chkUseHardCode"))->isChecked());  // whole part of 1.7
    EXPECT_EQ(box(f, "txtSize")->text(), QStringLiteral("12.5"));  // shown as the number it holds
    EXPECT_EQ(box(f, "txtFontR")->text(), QStringLiteral("Tahoma"));

    // A stored size that is not a number falls back to the default 25.
    rv::SaveSetting(kApp, kSection, QStringLiteral("FontSize"), QStringLiteral("big"));
    rv::frmBarcodeSettings g;
    EXPECT_EQ(box(g, "txtSize")->text(), QStringLiteral("25"));
}

// OK writes six keys under their own names ("top" and "left" in lower case) and accepts the
// dialog.
TEST_F(LabelSettingsTest, SaveStoresSixValuesAndReopensWithThem) {
    int result = -1;
    {
        rv::frmBarcodeSettings f;
        box(f, "txtFont")->setText(QStringLiteral("FREE 3 OF 9"));
        box(f, "txtSize")->setText(QStringLiteral("18"));
        box(f, "txtTop")->setText(QStringLiteral("300"));
        box(f, "txtLeft")->setText(QStringLiteral("150"));
        box(f, "txtFontR")->setText(QStringLiteral("Verdana"));
        box(f, "txtSizeR")->setText(QStringLiteral("9"));
        button(f, "cmdOK")->click();
        // Read before the window is destroyed at the end of the block.
        result = f.result();
    }
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(messages->boxes().empty());
    EXPECT_EQ(stored(QStringLiteral("Font")), QStringLiteral("FREE 3 OF 9"));
    EXPECT_EQ(stored(QStringLiteral("FontSize")), QStringLiteral("18"));
    EXPECT_EQ(stored(QStringLiteral("top")), QStringLiteral("300"));
    EXPECT_EQ(stored(QStringLiteral("left")), QStringLiteral("150"));
    EXPECT_EQ(stored(QStringLiteral("txtFontR")), QStringLiteral("Verdana"));
    EXPECT_EQ(stored(QStringLiteral("txtSizeR")), QStringLiteral("9"));
    // OK leaves the hard-code flag alone. Only the check box writes it.
    EXPECT_EQ(stored(QStringLiteral("Barcode")), QStringLiteral("<none>"));

    rv::frmBarcodeSettings again;
    EXPECT_EQ(box(again, "txtFont")->text(), QStringLiteral("FREE 3 OF 9"));
    EXPECT_EQ(box(again, "txtSize")->text(), QStringLiteral("18"));
    EXPECT_EQ(box(again, "txtFontR")->text(), QStringLiteral("Verdana"));
    EXPECT_EQ(box(again, "txtSizeR")->text(), QStringLiteral("9"));
}

// Accepted: positive numbers, even with surrounding blanks. Refused: zero, negatives, non-numbers,
// numbers with trailing letters, and empty text.
TEST_F(LabelSettingsTest, FontSizeMustBeANumberAboveZero) {
    struct Case {
        const char* size;
        bool saved;
    } cases[] = {
        {"12", true}, {"7.5", true}, {" 14 ", true},
        {"0", false}, {"-3", false}, {"abc", false}, {"12abc", false}, {"", false},
    };
    for (const auto& c : cases) {
        // Message boxes and both keys are cleared for each case, so a save by an earlier case
        // cannot make a refused one look saved.
        messages->clear();
        rv::DeleteSetting(kApp, kSection, QStringLiteral("FontSize"));
        rv::DeleteSetting(kApp, kSection, QStringLiteral("Font"));
        rv::frmBarcodeSettings f;
        box(f, "txtSize")->setText(QString::fromLatin1(c.size));
        button(f, "cmdOK")->click();
        const std::string name = std::string("size '") + c.size + "'";
        if (c.saved) {
            // The accepted text is stored as typed, blanks included, not as the number it parses
            // to.
            EXPECT_EQ(stored(QStringLiteral("FontSize")), QString::fromLatin1(c.size)) << name;
            EXPECT_EQ(f.result(), QDialog::Accepted) << name;
            EXPECT_TRUE(messages->boxes().empty()) << name;
        } else {
            EXPECT_EQ(stored(QStringLiteral("FontSize")), QStringLiteral("<none>")) << name;
            // A refused size stops the whole save, so even the valid font is not written.
            EXPECT_EQ(stored(QStringLiteral("Font")), QStringLiteral("<none>")) << name;  // nothing at all
            EXPECT_NE(f.result(), QDialog::Accepted) << name;
            ASSERT_EQ(messages->boxes().size(), 1u) << name;
            EXPECT_EQ(messages->boxes()[0].text, QStringLiteral("Invalid font size.")) << name;
            EXPECT_EQ(messages->boxes()[0].icon(), rv::vbInformation) << name;
        }
    }
}

// Both the font and the size are invalid, but only the font message appears. The empty font box is
// refilled with the default.
TEST_F(LabelSettingsTest, EmptyFontIsRefusedAndResetToCode128) {
    rv::frmBarcodeSettings f;
    box(f, "txtFont")->clear();
    box(f, "txtSize")->setText(QStringLiteral("abc"));  // the font is checked first
    button(f, "cmdOK")->click();
    ASSERT_EQ(messages->texts(), QStringList{QStringLiteral("Invalid font.")});
    EXPECT_EQ(box(f, "txtFont")->text(), QStringLiteral("Code 128"));
    EXPECT_EQ(stored(QStringLiteral("Font")), QStringLiteral("<none>"));
    EXPECT_NE(f.result(), QDialog::Accepted);
}

// Each click writes "1" or "0" at once, with no OK needed.
TEST_F(LabelSettingsTest, HardCodeFlagIsStoredAtOnce) {
    rv::frmBarcodeSettings f;
    auto* chk = f.findChild<QCheckBox*>(QStringLiteral("chkUseHardCode"));
    chk->click();
    EXPECT_EQ(stored(QStringLiteral("Barcode")), QStringLiteral("1"));
    chk->click();
    EXPECT_EQ(stored(QStringLiteral("Barcode")), QStringLiteral("0"));
}

// The two buttons only fill the font box. They save nothing by themselves.
TEST_F(LabelSettingsTest, FontButtonsFillTheBarcodeFont) {
    rv::frmBarcodeSettings f;
    button(f, "cmdIDA")->click();
    EXPECT_EQ(box(f, "txtFont")->text(), QStringLiteral("IDAUTOMATIONHC39M"));
    button(f, "cmd39")->click();
    EXPECT_EQ(box(f, "txtFont")->text(), QStringLiteral("FREE 3 OF 9"));
}

// After cmdSetFont, its caption shows the font name the printer reports back, not the name typed.
TEST_F(LabelSettingsTest, SetFontShowsTheFontThePrinterReportsBack) {
    rv::frmBarcodeSettings f;
    box(f, "txtFont")->setText(QStringLiteral("FREE 3 OF 9"));
    button(f, "cmdSetFont")->click();
    EXPECT_EQ(button(f, "cmdSetFont")->text(), QStringLiteral("FREE 3 OF 9"));  // drawn as a barcode
    box(f, "txtFont")->setText(QStringLiteral("No Such Font On This Machine"));
    // A font that is not installed is reported under some other, non-empty name.
    button(f, "cmdSetFont")->click();
    const QString reported = button(f, "cmdSetFont")->text();
    EXPECT_FALSE(reported.isEmpty());
    EXPECT_NE(reported, QStringLiteral("No Such Font On This Machine"));  // the installed stand-in
}

// Choosing fails quietly when no installed printer is named exactly "Barcode": the current printer
// and the window title stay as they were.
TEST_F(LabelSettingsTest, SetPrinterPicksTheFirstPrinterNamedBarcode) {
    const QString before = rv::Printer().DeviceName();
    EXPECT_EQ(before, QStringLiteral("Office Laser"));
    {
        rv::frmBarcodeSettings f;
        button(f, "cmdSetPrinter")->click();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Barcode Settings"));
        EXPECT_EQ(rv::Printer().DeviceName(), before);
        EXPECT_FALSE(f.SelectPrinter(QStringLiteral("barcode")));  // the device name must match exactly
    }
    // The installed-printers hook now reports a printer named "Barcode".
    printers << QStringLiteral("Barcode");
    rv::frmBarcodeSettings f;
    button(f, "cmdSetPrinter")->click();
    // A successful choice is shown in the window title.
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Printer selected."));
    EXPECT_EQ(rv::Printer().DeviceName(), QStringLiteral("Barcode"));
}

// For each barcode font, one test print goes to the chosen printer as a single barcode item.
TEST_F(LabelSettingsTest, TestPrintSendsOneBarcodeAt100By100) {
    printers << QStringLiteral("Barcode");
    struct Case {
        const char* font;
        const char* type;
        const char* data;
    } cases[] = {
        {"FREE 3 OF 9", "CODE-39", "1234567890"},  // the stars are the start and stop characters
        {"IDAUTOMATIONHC39M", "CODE-39", "1234567890"},
        {"Code 128", "CODE-128", "*1234567890*"},
    };
    for (const auto& c : cases) {
        // Cleared so that each case sees only its own document.
        printed.clear();
        rv::frmBarcodeSettings f;
        button(f, "cmdSetPrinter")->click();
        box(f, "txtFont")->setText(QString::fromLatin1(c.font));
        box(f, "txtSize")->setText(QStringLiteral("30"));
        box(f, "txtTop")->setText(QStringLiteral("900"));  // not used by the test print
        box(f, "txtLeft")->setText(QStringLiteral("700"));
        button(f, "cmdTestPrint")->click();
        ASSERT_EQ(printed.size(), 1u) << c.font;
        const rv::PrintedDocument& doc = printed.front();
        EXPECT_EQ(doc.printer, QStringLiteral("Barcode"));
        ASSERT_EQ(doc.items.size(), 1u);
        const rv::PrintedItem& item = doc.items.front();
        EXPECT_EQ(item.kind, rv::PrintedItem::Barcode) << c.font;
        // The text printed is the same for every font. What the reader decodes differs: Code 39
        // drops the stars and Code 128 keeps them.
        EXPECT_EQ(item.text, QStringLiteral("*1234567890*"));
        EXPECT_EQ(item.fontName, QString::fromLatin1(c.font));
        EXPECT_EQ(item.fontSize, 30);
        // Placed at 100, 100 twips whatever the Top and Left boxes hold.
        EXPECT_EQ(item.at, QPointF(100, 100));
        if (labeltest::decoderAvailable()) {
            // Rendered at 300 dpi on a page of 6 × 2 inches, in twips.
            const auto found = labeltest::decode(doc.toImage(300, QSizeF(6 * 1440, 2 * 1440)));
            ASSERT_EQ(found.size(), 1u) << c.font;
            EXPECT_EQ(found[0].type, QString::fromLatin1(c.type));
            EXPECT_EQ(found[0].data, QByteArray(c.data));
        }
    }
    EXPECT_TRUE(messages->boxes().empty());
}

// An unusable size stops the test print before anything is sent, with one message.
TEST_F(LabelSettingsTest, TestPrintWithAnUnusableSizePrintsNothing) {
    rv::frmBarcodeSettings f;
    box(f, "txtSize")->setText(QStringLiteral("x"));
    button(f, "cmdTestPrint")->click();
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Invalid font size.")});
}
