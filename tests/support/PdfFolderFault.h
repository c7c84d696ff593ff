#pragma once
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace rvtest {

// The program's PDF folder on a small disk of its own that is full, or that cannot be written, until the
// guard ends: a mount in a mount namespace of the test thread's own, so nothing outside the test sees
// it. It needs the administrator's rights (the administrator writes through any permission, so a
// read-only folder is made by a mount there too); elsewhere possible() is false and why says so.
class PdfFolderFault {
public:
    enum Kind { FullDisk, ReadOnly };
    PdfFolderFault(const QString& folder, Kind kind) : folder_(folder) {
        if (::geteuid() != 0) {
            why = QStringLiteral("putting a disk under the PDF folder needs root");
            return;
        }
        static const bool own = ::unshare(CLONE_NEWNS) == 0 &&
                                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!own) {
            why = QStringLiteral("no mount namespace of our own here");
            return;
        }
        QDir().mkpath(folder);
        const QByteArray path = QFile::encodeName(folder);
        const unsigned long flags = MS_NOSUID | MS_NODEV | (kind == ReadOnly ? MS_RDONLY : 0);
        if (::mount("tmpfs", path.constData(), "tmpfs", flags, "size=16k,mode=0700") != 0) {
            why = QStringLiteral("tmpfs cannot be mounted here");
            return;
        }
        mounted_ = true;
        if (kind == FullDisk) {
            // Every block of the small disk taken by one file.
            const int fd = ::open(QFile::encodeName(QDir(folder).filePath(QStringLiteral("filler.bin"))).constData(),
                                  O_WRONLY | O_CREAT, 0600);
            const QByteArray block(4096, 'x');
            while (fd >= 0 && ::write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {
            }
            if (fd >= 0) ::close(fd);
        }
    }
    ~PdfFolderFault() {
        if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    PdfFolderFault(const PdfFolderFault&) = delete;
    PdfFolderFault& operator=(const PdfFolderFault&) = delete;
    bool possible() const { return mounted_; }
    // What the folder holds besides the filler: a PDF, or a piece of one.
    QStringList leftovers() const {
        QStringList out = QDir(folder_).entryList(QDir::Files | QDir::Hidden | QDir::System);
        out.removeAll(QStringLiteral("filler.bin"));
        return out;
    }
    QString why;

private:
    QString folder_;
    bool mounted_ = false;
};

}  // namespace rvtest
