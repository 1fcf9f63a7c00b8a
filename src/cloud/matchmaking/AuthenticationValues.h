#pragma once

#include <cstdint>

#include "cloud/common/JString.h"
#include "cloud/common/JVector.h"
#include "cloud/matchmaking/Codes.h"

namespace Cloud::Matchmaking {

// What the client authenticates with: a custom authentication type (none by default) with its
// parameters and data, the user id, and the secret the service hands out after the first
// authentication.
class AuthenticationValues : public Common::Base {
public:
    AuthenticationValues() : data_(40, 10) {}

    uint8_t getType() const { return type_; }
    const Common::JString& getParameters() const { return parameters_; }
    const Common::JVector<uint8_t>& getData() const { return data_; }
    const Common::JString& getSecret() const { return secret_; }
    const Common::JString& getUserID() const { return userID_; }

    AuthenticationValues& setType(uint8_t type);
    AuthenticationValues& setParameters(const Common::JString& parameters);
    AuthenticationValues& setData(const Common::JVector<uint8_t>& data);
    AuthenticationValues& setSecret(const Common::JString& secret);
    AuthenticationValues& setUserID(const Common::JString& userID);

    // "{type parameters data **** userID}": the secret is a credential and never printed.
    Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
    using ToString::toString;

private:
    uint8_t type_ = kAuthenticationNone;
    Common::JString parameters_;
    Common::JVector<uint8_t> data_;
    Common::JString secret_;
    Common::JString userID_;
};

}  // namespace Cloud::Matchmaking
