// The conversion of what vexlor-convert is asked, as its unit texts read.
#pragma once

#include <string>

#include "catalogue.h"
#include "request.h"

// Converts a request as read; the result text (without its line break) or *message.
// 0, 1 for a result without a number, 2 for a conversion that cannot be made.
int ConvertAsRead(Catalogue *cat, const ConvertRequest &rq, const ConvertReading &rd, const ConvertOptions &opts,
                  std::string *text, std::string *message);
