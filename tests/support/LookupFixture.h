#pragma once
#include "TestSupport.h"
#include "common/frmLookup.h"

namespace rvtest {

// A hospital holding the test's own rows, with the program's one look-up window released before and
// after each test, so that no test sees the list another left behind.
class LookupWindowTest : public SessionTest {
protected:
    explicit LookupWindowTest(QString rows) : rows_(std::move(rows)) {}
    void SetUp() override {
        SessionTest::SetUp();
        rv::frmLookup::ReleaseDefault();
        openHospital(rows_);
    }
    void TearDown() override {
        rv::frmLookup::ReleaseDefault();
        SessionTest::TearDown();
    }

private:
    QString rows_;
};

}  // namespace rvtest
