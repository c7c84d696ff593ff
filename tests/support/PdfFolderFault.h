#pragma once
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rvtest {

// True once the test thread has a mount namespace of its own, whose mounts nothing outside it sees.
inline bool ownMountNamespace() {
    static const bool own = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return own;
}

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
        if (!ownMountNamespace()) {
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

// A folder (a hospital's database, its files left in place) or a file made read-only until the guard
// ends: for the administrator, who writes through any permission, a read-only view of it mounted over it
// in the test thread's own mount namespace; for anyone else, its permission. A file already open for
// writing stays so: the guard holds for what is opened, or created in the folder, after it.
class ReadOnlyPath {
public:
    explicit ReadOnlyPath(const QString& path) : path_(QFile::encodeName(path)) {
        if (::geteuid() != 0) {
            changed_ = ::chmod(path_.constData(), 0500) == 0;
            if (!changed_) why = QStringLiteral("the permission cannot be changed");
            return;
        }
        if (!ownMountNamespace()) {
            why = QStringLiteral("no mount namespace of our own here");
            return;
        }
        if (::mount(path_.constData(), path_.constData(), nullptr, MS_BIND, nullptr) != 0) {
            why = QStringLiteral("nothing can be mounted over itself here");
            return;
        }
        mounted_ = true;
        if (::mount(nullptr, path_.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            why = QStringLiteral("no read-only view can be mounted here");
    }
    ~ReadOnlyPath() {
        if (mounted_) ::umount2(path_.constData(), MNT_DETACH);
        if (changed_) ::chmod(path_.constData(), 0700);
    }
    ReadOnlyPath(const ReadOnlyPath&) = delete;
    ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;
    bool possible() const { return why.isEmpty(); }
    QString why;

private:
    QByteArray path_;
    bool mounted_ = false;
    bool changed_ = false;
};

}  // namespace rvtest
