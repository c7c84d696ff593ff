/*
 * Prints a charge slip that is already saved, following a SlipPrintPolicy. The args overload of
 * print fills the shared report mdlMain.gReport from the policy's report file. On the ViewerOrFile
 * road without switch 16 it instead hands the whole print to PrintSavedDocument. Both print
 * overloads meet in send, which names the report by the slip number. Then, by road and pharmacy
 * switches, send outputs copies through PrintOrSavePdf, shows the shared frmView report window, or
 * does both, and records what happened in a SlipPrintResult. copies() decides the count, and
 * document() builds the SavedDocument that failure messages name.
 */
#include "entrykit/SlipPrinter.h"
#include "common/EmployeeCharges.h"
#include "common/Helpers.h"
#include "common/ItemLookups.h"
#include "common/OutPatientCharges.h"
#include "common/Staging.h"
#include "components/libDrug.h"
#include "platform/db/Connection.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "platform/InstallationFault.h"
#include "platform/MsgBox.h"
#include "printing/PdfPrinting.h"
#include "printing/frmView.h"

namespace rv {

int SlipPrinter::copies() const {
    // oneCopy wins over everything else, including the ZOT copies dialog.
    if (policy_.oneCopy) return 1;
    // Only client ZOT with an askCopies callback asks the user; every other case reads the stored
    // setting.
    if (mdlMain.gClientCode == QStringLiteral("ZOT") && policy_.askCopies) {
        const int asked = policy_.askCopies();
        // A dialog closed without OK answers 0: with zeroCopiesPrintsNothing that stays 0 copies,
        // otherwise it becomes 1, and a negative answer is raised the same way.
        return policy_.zeroCopiesPrintsNothing ? std::max(0, asked) : std::max(1, asked);
    }
    // outPatientCopies picks which stored reading GetChargeSlipCopies returns.
    return GetChargeSlipCopies(policy_.outPatientCopies);
}

SavedDocument SlipPrinter::document(const QString& refNum) const {
    // The number is trimmed so messages show it without padding; the last field is the negation of
    // policy_.reprint.
    return SavedDocument{policy_.documentKind, refNum.trimmed(), policy_.reprintRoad, !policy_.reprint};
}

SlipPrintResult SlipPrinter::print(const ChargeSlipArgs& args) const {
    using Road = SlipPrintPolicy::Road;
    try {
        // Without switch 16 this road skips the report window: PrintSavedDocument runs the lambda
        // to set the report file up and does the printing itself.
        if (policy_.road == Road::ViewerOrFile && !IsPharmaSwitchOn(QStringLiteral("16"))) {
            SlipPrintResult r;
            // PrintSavedDocument answering false means the print failed and the user was already
            // told.
            r.notPrintedTold = !PrintSavedDocument(document(args.RefNum), [&] {
                SetChargeSlipReportFile(policy_.reportFile, QString(), args);
            });
            // The file set-up prints its own two copies (see Road::ViewerOrFile), so a success
            // counts as 2.
            if (!r.notPrintedTold) r.copies = 2;
            return r;
        }
        // Fills the global gReport that send and the report window then use; a missing or
        // unreadable report file surfaces as InstallationFault.
        SetChargeSlipReport(mdlMain.gReport, policy_.reportFile, args);
    } catch (const InstallationFault& f) {
        // The slip is saved; the window goes on as after any print.
        mdlMain.gReport.reset();
        // gReport is reset first so no half-prepared report stays behind; the empty result has
        // printed() false, yet no "saved but not printed" message follows.
        showRefusal(f);
        return {};
    }
    // A set-up that leaves gReport empty without throwing prints nothing and tells nothing.
    if (!mdlMain.gReport) return {};
    return send(mdlMain.gReport, args.RefNum);
}

SlipPrintResult SlipPrinter::print(const std::shared_ptr<ReportObject>& report, const QString& refNum) const {
    // A null report prints nothing and is not told.
    if (!report) return {};
    return send(report, refNum);
}

SlipPrintResult SlipPrinter::send(const std::shared_ptr<ReportObject>& prepared, const QString& refNum) const {
    using Road = SlipPrintPolicy::Road;
    SlipPrintResult r;
    // Both callers have checked that prepared is not null.
    ReportObject& report = *prepared;
    // Every copy, on paper, as a PDF or from the report window, is named by the slip's number.
    report.DocumentName = DocumentPdfName(policy_.pdfPrefix, refNum);
    const SavedDocument doc = document(refNum);
    bool pdfWritten = false;  // a workstation without a printer gets one file and one message per slip
    // When no printer is found and a PDF is written instead, pdfWritten is set and the requested
    // count is reported; otherwise the count the printer took is reported.
    auto output = [&](int copies) {
        const PrintOutcome o = PrintOrSavePdf(report, QString(), copies);
        if (!o.pdfPath.isEmpty()) pdfWritten = true;
        return o.pdfPath.isEmpty() ? o.copies : copies;
    };
    auto showViewer = [&] {
        // frmView is one shared window, so its per-showing fields are set before it shows and
        // cleared after.
        frmView& view = frmView::Instance();
        view.clickedPrint = false;  // only this showing's print counts
        view.printedDocument = doc;  // a print there that fails names the document
        // Comparing the message count before and after shows whether a failed print inside the
        // window was told, e.g. 3 before and 4 after sets notPrintedTold.
        const int toldBefore = NotPrintedTold();
        view.LoadReport(prepared);
        view.Show(true);
        view.printedDocument.reset();
        r.viewerShown = true;
        r.printedFromViewer = view.clickedPrint;
        r.notPrintedTold = NotPrintedTold() != toldBefore;
    };
    // The paper or PDF that fails is told once, with the document's number; nothing more is tried.
    try {
        // On this road switch 28 alone decides: copies, or the window with no copies after it.
        if (policy_.road == Road::CopiesOrViewer28) {
            if (IsPharmaSwitchOn(QStringLiteral("28"))) {
                r.copies = output(copies());
            } else {
                showViewer();
            }
            return r;
        }
        const bool on16 = IsPharmaSwitchOn(QStringLiteral("16"));
        // CopiesOnly is always the copies road; CopiesOrViewer is only under switch 211.
        const bool copiesRoad = policy_.road == Road::CopiesOnly ||
                                (policy_.road == Road::CopiesOrViewer && IsPharmaSwitchOn(QStringLiteral("211")));
        // The window shows only under switch 16 and off the copies road, which includes
        // ViewerOnly; under switch 28 one copy may go out before it.
        if (!copiesRoad && on16) {
            if (policy_.printFirstUnder28 && IsPharmaSwitchOn(QStringLiteral("28"))) r.copies += output(1);
            showViewer();
        }
        // Copies follow on the copies road, for ViewerThenCopies, and for ViewerOrFile only when
        // its window was shown; ViewerOnly, and CopiesOrViewer without 211, get none here.
        const bool copiesAfter = copiesRoad || (r.viewerShown && policy_.road == Road::ViewerOrFile) ||
                                 policy_.road == Road::ViewerThenCopies;
        // The copies after the window go to paper; where the slip went to a PDF already, it is not written
        // (nor told) again.
        if (copiesAfter && !r.printedFromViewer && !pdfWritten && !r.notPrintedTold) r.copies += output(copies());
    } catch (const PrintFault& f) {
        // A PrintFault from output skips the remaining steps; the message names the saved
        // document.
        TellNotPrinted(doc, f);
        r.notPrintedTold = true;
    }
    // A save the user asked to print never ends silently without paper.
    if (!r.printed() && !policy_.reprint && !r.notPrintedTold)
        TellNotPrinted(QStringLiteral("The charge slip ") + refNum.trimmed() + QStringLiteral(" was saved but no copy was printed."));
    return r;
}

QString restagePostedSlip(const QString& idNum, const QString& slip, const SlipRestaging& how) {
    db::Recordset rs = how.billedDiscounts ? GetChargePrintLinesWithDiscounts(idNum, slip) : GetChargePrintLines(idNum, slip);
    // No posted rows: nothing is cleared or staged, and the empty user is returned.
    if (rs.empty()) return QString();
    // The first row's user and refnum choose which staged lines are cleared; each new line then
    // takes its own row's UserID.
    const QString user = rs.text(QStringLiteral("UserID"));
    // Clearing and every PostChargeLine run under one transaction, committed only after the last
    // row.
    db::Transaction t(SessionConnection());
    // The old staged lines are cleared before any is posted, so the slip's lines are replaced
    // rather than added to.
    ClearChargePrint(user, idNum, rs.text(QStringLiteral("refnum")), false);
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QString itemId = rs.text(QStringLiteral("ItemID"));
        ChargePrintLine line;
        if (rs.flag(QStringLiteral("DiscountLine"))) {
            line.Description = BilledDiscountName(itemId);
        } else if (!mdlMain.gDrug || !mdlMain.gDrug->Drug().SearchDrug(itemId, mdlMain.gLocationID)) {
            line.Description = how.missingName ? how.missingName(itemId) : GetItemNameDesc(itemId);
        } else {
            const libDrug::DrugObject& d = mdlMain.gDrug->Drug();
            // Example: generic "X", description "500mg", brand "Y" gives "X 500mg (Y)"; brandFirst
            // or a blank generic gives "Y 500mg".
            if (how.brandFirst || d.GenericName.trimmed().isEmpty())
                line.Description = d.DrugName.trimmed() + u' ' + d.Description.trimmed();
            else
                line.Description = d.GenericName.trimmed() + u' ' + d.Description.trimmed() + QStringLiteral(" (") +
                                   d.DrugName.trimmed() + u')';
        }
        line.OwnerKey = rs.text(QStringLiteral("UserID"));
        line.RefNum = rs.text(QStringLiteral("refnum"));
        line.Quantity = rs.text(QStringLiteral("Quantity"));
        line.Amount = Currency::fromVariant(rs.value(QStringLiteral("Amount")));
        line.IdNum = idNum;
        line.ItemID = itemId;
        // complete runs last, so it can override any field set above.
        if (how.complete) how.complete(line, rs);
        PostChargeLine(line);
    }
    t.commit();
    return user;
}

}  // namespace rv
