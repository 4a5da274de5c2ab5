/*
 * Parses an address strictly with QUrl and passes it to QDesktopServices only when it has a host
 * and a web scheme.
 */
#include "platform/sys/ShellOpen.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

bool IsWebAddress(std::string_view url) {
    QUrl parsed(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())),
                QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) return false;
    QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool ShellOpenUrl(std::string_view url) {
    if (!IsWebAddress(url)) return false;
    return QDesktopServices::openUrl(
        QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode));
}
