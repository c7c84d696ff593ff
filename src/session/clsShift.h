#pragma once
#include <QtGlobal>

namespace rv {

// The hospital's shift schedule and the server's current hour and minute.
class clsShift {
public:
    qint16 FourthMin() const { return fourthMin_; }
    void setFourthMin(qint16 v) { fourthMin_ = v; }
    qint16 FourthHour() const { return fourthHour_; }
    void setFourthHour(qint16 v) { fourthHour_ = v; }
    qint16 ServerMin() const { return serverMin_; }
    void setServerMin(qint16 v) { serverMin_ = v; }
    qint16 ServerHour() const { return serverHour_; }
    void setServerHour(qint16 v) { serverHour_ = v; }

    // Fills the start times of the first three shifts and the server's hour and minute. True when the
    // schedule came from the database; False when there is none and the built-in times were used.
    bool GetShiftTime();

    qint16 ThirdMin() const { return thirdMin_; }
    void setThirdMin(qint16 v) { thirdMin_ = v; }
    qint16 ThirdHour() const { return thirdHour_; }
    void setThirdHour(qint16 v) { thirdHour_ = v; }
    qint16 SecondMin() const { return secondMin_; }
    void setSecondMin(qint16 v) { secondMin_ = v; }
    qint16 SecondHour() const { return secondHour_; }
    void setSecondHour(qint16 v) { secondHour_ = v; }
    qint16 FirstMin() const { return firstMin_; }
    void setFirstMin(qint16 v) { firstMin_ = v; }
    qint16 FirstHour() const { return firstHour_; }
    void setFirstHour(qint16 v) { firstHour_ = v; }

private:
    qint16 firstHour_ = 0, firstMin_ = 0, secondHour_ = 0, secondMin_ = 0, thirdHour_ = 0, thirdMin_ = 0;
    qint16 fourthHour_ = 0, fourthMin_ = 0, serverHour_ = 0, serverMin_ = 0;
};

}  // namespace rv
