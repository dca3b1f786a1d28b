// Addresses of web servers as texts: what is looked at before one is asked, and what may be shown
// of one. For the platform libraries and the programs above them.
#pragma once

#include <basalt/visibility.h>

#include <string>
#include <string_view>

namespace basalt {

enum class WebScheme { kNone, kOther, kHttp, kHttps };

// Case doesn't count. kNone: no scheme and host at all; what has more slashes than two before the
// host is none either.
BASALT_API WebScheme scheme_of(std::string_view address);

// True for a name or a password in front of the host (http://name:password@host/), which nobody's
// policy on credentials would see.
BASALT_API bool has_user_info(std::string_view address);

// The address as it may be shown: a name and password are three asterisks.
BASALT_API std::string masked_address(std::string_view address);

} // namespace basalt
