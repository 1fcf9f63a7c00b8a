#pragma once

namespace Cloud::Common {

class JString;

// Receives the log lines of the client library.
class BaseListener {
public:
    virtual ~BaseListener() = default;
    virtual void debugReturn(int level, const JString& line) = 0;
};

}  // namespace Cloud::Common
