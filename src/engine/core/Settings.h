#pragma once

// Values a maintainer may need to change, in one place.

namespace Settings {

// Password of the entries of "Data.pack" (AES-256). It keeps casual readers out of the package;
// it is no protection against anyone who has the program.
inline constexpr const char16_t* kPackagePassword = u"QgPack7";

}  // namespace Settings
