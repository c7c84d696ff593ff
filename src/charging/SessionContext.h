#pragma once
#include <QString>

namespace rv {

// Who and where a document is written from: the session's employee, workstation, location, client and
// shift. New code takes it as one value instead of reading the session globals one by one.
struct SessionContext {
    QString employeeCode, employeeName, position;
    QString hostId;      // the workstation's id, the stock-card row's sequence
    QString locationId;  // the location the units leave
    QString clientCode;
    qint16 shift = 0;
    // session/CurrentSession.h: currentSession() gives the values the session holds now.
    bool clientIs(const char* code) const { return clientCode == QLatin1String(code); }
};

}  // namespace rv
