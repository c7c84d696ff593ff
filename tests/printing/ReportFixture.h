#pragma once
#include "printing/PrinterObject.h"
#include "TestSupport.h"
#include "common/mdlMain.h"
#include "platform/report/ReportObject.h"
#include "printing/ReportSetup.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace rvtest {

struct PrintRecord {
    QString file, printer;
    int copies = 0;
    int pages = 0;
};

// A session with its own program folder (Reports/ inside it) and printing recorded instead of done.
class ReportTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        rv::setProgramFolder(programDir.path());
        QDir(programDir.path()).mkpath(QStringLiteral("Reports"));
        rv::setPrintSink([this](rv::ReportObject& r, const QString& printer, int copies) {
            prints.push_back({QFileInfo(r.FilePath()).fileName(), printer, copies, r.pageCount()});
        });
        // The recorded printing stands for an installed printer.
        rv::setInstalledPrintersSource([] { return QStringList{QStringLiteral("Test Printer")}; });
    }
    void TearDown() override {
        rv::setPrintSink({});
        rv::setInstalledPrintersSource({});
        rv::setProgramFolder(QString());
        SessionTest::TearDown();
    }
    // Writes a definition under the program folder (relative path such as "Reports/X.rpt").
    QString writeReport(const QString& relative, const QByteArray& json) {
        const QString path = QDir(programDir.path()).filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(json);
        return path;
    }
    // A report with the given parameter fields (text unless the name says otherwise) and no data.
    QString writeParamReport(const QString& relative, const QStringList& fields, const QStringList& types = {}) {
        QByteArray params;
        for (int i = 0; i < fields.size(); ++i) {
            const QString type = i < types.size() ? types[i] : QStringLiteral("text");
            params += (i ? "," : "") + QStringLiteral(R"({"name":"%1","type":"%2"})").arg(fields[i], type).toUtf8();
        }
        return writeReport(relative, R"({"title":"P","parameters":[)" + params +
                                         R"(],"bands":{"detail":{"height":5}}})");
    }
    static QString repoReports() {
        return sourcePath(QStringLiteral("Reports"));
    }

    QTemporaryDir programDir;
    std::vector<PrintRecord> prints;
};

}  // namespace rvtest
