/*
 * Defines the link's trace category; debug messages stay off unless logging rules enable them.
 */
#include "linktrace.h"

Q_LOGGING_CATEGORY(lcLink, "veltra.link", QtWarningMsg)
