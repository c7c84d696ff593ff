#pragma once
#include "platform/AppError.h"

namespace rv {

// An error the program already tells in the user's words (a full disk, a read-only folder, a missing or
// damaged file, a busy database): shown as it is, never replaced by a general sentence, and passed up
// unchanged by the called-procedure convention.
class ToldError : public AppError {
public:
    using AppError::AppError;
};

}  // namespace rv
