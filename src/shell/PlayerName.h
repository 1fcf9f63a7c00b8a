#pragma once

#include <string>

// The names the system keeps for the account that runs the game, as UTF-8 text; empty when it
// keeps none.
struct AccountNames {
    std::string fullName;  // the first field of the account's comment (its "GECOS" field)
    std::string userName;  // the login name
};

// The account of the user running this process.
AccountNames AccountOfThisProcess();

// The name this player goes by in rooms: the first line of the name file, else the account's full
// name, else its user name, each taken when a usable name remains of it (the rules of any member
// name: no control characters, no spaces around it, capped in length); the default name when none
// does. A missing name file is passed over; one that is there but gives no name (unreadable, not a
// plain file, far too long, not UTF-8 text, a blank first line) too, saying why on standard error.
std::u16string ChoosePlayerName(const std::string& nameFile, const AccountNames& account);
