// The metric rule and its locale query.
#include "common/settings/metric_locale.h"

#include "kernel/locale.h"

BOOL is_metric_country(int countryCode) {
  if (countryCode == 1 || countryCode == 2) return FALSE;
  if (countryCode >= 50 && countryCode <= 59) return FALSE;
  if (countryCode >= 500 && countryCode <= 599) return FALSE;
  return TRUE;
}

BOOL user_locale_is_metric() {
  WCHAR text[16] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, 16) <= 0) return FALSE;
  int country = 0;
  const WCHAR* p = text;
  // A country value that does not start with a digit counts as non-metric.
  if (*p < u'0' || *p > u'9') return FALSE;
  for (; *p >= u'0' && *p <= u'9'; ++p)
    if (country < 100000) country = country * 10 + (*p - u'0');
  return is_metric_country(country);
}
