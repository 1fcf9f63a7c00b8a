/*
 * Holds the credentials set one by one and prints them; each setter returns the object itself, so
 * calls can be chained.
 */
#include "cloud/matchmaking/AuthenticationValues.h"

namespace Cloud::Matchmaking {

AuthenticationValues& AuthenticationValues::setType(uint8_t type)
{
    type_ = type;
    return *this;
}

AuthenticationValues& AuthenticationValues::setParameters(const Common::JString& parameters)
{
    parameters_ = parameters;
    return *this;
}

AuthenticationValues& AuthenticationValues::setData(const Common::JVector<uint8_t>& data)
{
    data_ = data;
    return *this;
}

AuthenticationValues& AuthenticationValues::setSecret(const Common::JString& secret)
{
    secret_ = secret;
    return *this;
}

AuthenticationValues& AuthenticationValues::setUserID(const Common::JString& userID)
{
    userID_ = userID;
    return *this;
}

Common::JString& AuthenticationValues::toString(Common::JString& out, bool withTypes) const
{
    // Appends, so whatever `out` already holds stays in front.
    out += u"{";
    out += type_;
    out += u" ";
    out += parameters_;
    out += u" ";
    data_.toString(out, withTypes);
    // The output shows only whether a secret is set: stars when there is one, two spaces when it
    // is empty.
    out += secret_.length() > 0 ? u" **** " : u"  ";
    out += userID_;
    return out += u"}";
}

}  // namespace Cloud::Matchmaking
