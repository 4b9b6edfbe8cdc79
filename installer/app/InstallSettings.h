#pragma once
// The localisation group's pages that a successful install opens. They are
// build settings (LOCHSET_HOME_URL, LOCHSET_APP_URL).
#define VX_WIDE_(s) L##s
#define VX_WIDE(s) VX_WIDE_(s)
inline constexpr const wchar_t* kGroupHomeUrl = VX_WIDE(LOCHSET_HOME_URL);
inline constexpr const wchar_t* kGroupAppUrl = VX_WIDE(LOCHSET_APP_URL);

// Where the advertising configuration is fetched (LOCHSET_AD_CONFIG_URL); a
// run-time setting of the same name can replace it.
inline constexpr const wchar_t* kAdConfigUrl = VX_WIDE(LOCHSET_AD_CONFIG_URL);
