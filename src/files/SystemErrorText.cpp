#include "SystemErrorText.h"

#include "PlatformFiles.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

QString systemErrorInSwedish(int error)
{
    if (platform::isDiskFull(error))
        return QStringLiteral("disken är full");
    switch (error) {
    case EFBIG:
        return QStringLiteral("filen blir större än systemet tillåter (disken eller "
                              "gränsen för filstorlek är nådd)");
    case EPIPE:
        return QStringLiteral("mottagaren har slutat läsa");
    case EACCES:
    case EPERM:
        return QStringLiteral("åtkomst nekas");
    case ENOENT:
        return QStringLiteral("filen eller mappen finns inte");
    case ENOTDIR:
        return QStringLiteral("en del av sökvägen är inte en mapp");
    case EISDIR:
        return QStringLiteral("det är en mapp");
    case EROFS:
        return QStringLiteral("filsystemet är skrivskyddat");
    case EIO:
        return QStringLiteral("in- eller utmatningsfel");
    case ELOOP:
        return QStringLiteral("för många nivåer av symboliska länkar");
    case ENAMETOOLONG:
        return QStringLiteral("filnamnet är för långt");
    case ENXIO:
        return QStringLiteral("ingen tar emot det som skrivs (en FIFO utan läsare eller en "
                              "enhet som saknas)");
    case ENODEV:
        return QStringLiteral("enheten finns inte");
    case ETXTBSY:
        return QStringLiteral("filen är ett program som körs just nu");
    case EMFILE:
        return QStringLiteral("programmet har för många filer öppna");
    case ENFILE:
        return QStringLiteral("systemet har för många filer öppna");
    case EBUSY:
        return QStringLiteral("filen eller mappen används av systemet");
    case ENOTEMPTY:
        return QStringLiteral("mappen är inte tom");
    case EEXIST:
        return QStringLiteral("filen finns redan");
    case EXDEV:
        return QStringLiteral("filen och målet ligger på olika filsystem");
    case EMLINK:
        return QStringLiteral("filen eller mappen har för många länkar");
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return QStringLiteral("filen är upptagen just nu; försök igen");
    case EINTR:
        return QStringLiteral("avbröts av en signal");
    case EINVAL:
        return QStringLiteral("filsystemet eller filen tillåter inte åtgärden");
    case EBADF:
        return QStringLiteral("filen är inte öppen för åtgärden");
    case ESPIPE:
        return QStringLiteral("det går inte att flytta sig i filen (en FIFO eller en enhet)");
    case EOVERFLOW:
        return QStringLiteral("filen är för stor för systemet");
    case ENOMEM:
        return QStringLiteral("minnet räcker inte");
    case ENOLCK:
        return QStringLiteral("systemet har inga lås lediga");
    case EDEADLK:
        return QStringLiteral("låset skulle vänta på sig självt");
    case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
    case ENOTSUP:
#endif
        return QStringLiteral("filsystemet stöder inte åtgärden");
#ifdef ESTALE
    case ESTALE:
        return QStringLiteral("filen finns inte längre på servern");
#endif
    case ETIMEDOUT:
        return QStringLiteral("nätverksfilsystemet svarar inte");
    default:
        return QStringLiteral("systemfel %1 (%2)")
            .arg(error)
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

QString fileErrorText(const FileError& error, const QString& path, FileAction action)
{
    // The program's own texts, the platform's where it gives no error number, and a full disk's.
    if (error.systemError() == 0 || error.systemError() == EFBIG ||
        platform::isDiskFull(error.systemError()) || error.sizeLimit() > 0 ||
        error.text() == FileErrorText::NotFound || error.text() == FileErrorText::ReadBeyondEnd)
        return error.text();
    return QStringLiteral("Filen %1 kan inte %2: %3")
        .arg(QFileInfo(path).fileName(),
             action == FileAction::Read ? QStringLiteral("läsas") : QStringLiteral("sparas"),
             systemErrorInSwedish(error.systemError()));
}
