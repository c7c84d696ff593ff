/*
 * Turns the system error number of a failed file write into a PrintFault. Known numbers name the
 * folder as full, not writable or not creatable; any other number names the file and adds the C
 * library's text for the error.
 */
#include "platform/PrintFault.h"
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace rv {

PrintFault fileWriteFault(const QString& path, int errorNumber) {
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    QString cause;
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
    // For example, "/home/u/out/r.pdf" failing with EDQUOT gives "the disk that holds the folder
    // /home/u/out is full", with native separators.
    case EFBIG: cause = QStringLiteral("the disk that holds the folder %1 is full").arg(folder); break;
    case EACCES:
    case EPERM:
    case EROFS: cause = QStringLiteral("the folder %1 cannot be written").arg(folder); break;
    case ENOENT:
    case ENOTDIR: cause = QStringLiteral("the folder %1 cannot be made").arg(folder); break;
    default:
        cause = QStringLiteral("the file %1 could not be written (%2)")
                    .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
    return PrintFault(cause);
}

}  // namespace rv
