#pragma once

// The errors Oracle raises for a statement it refuses, as both homes raise
// them before anything reaches their database.

#include "../Error.h"
#include "OracleAst.h"

#include <QString>

namespace db::oracle {

Error invalidIdentifier(const QString& quotedName);    // ORA-00904
Error invalidIdentifier(const ast::DottedName& name);  // ORA-00904, each part quoted
Error ambiguousColumn();                                // ORA-00918
Error tableMissing();                                   // ORA-00942
Error wrongArgumentCount();                             // ORA-00909
Error notEnoughArguments();                             // ORA-00938
Error missingExpression();                              // ORA-00936
Error tooManyValues();                                  // ORA-00913
Error notEnoughValues();                                // ORA-00947
Error literalDoesNotMatchFormat();                      // ORA-01861
Error branchColumnCountDiffers();                       // ORA-01789
Error orderItemNotInSelectList();                       // ORA-01785
Error outerJoinNotAllowed();                            // ORA-30563
Error outerJoinInOrOrIn();                              // ORA-01719
Error outerJoinToMoreThanOneTable();                    // ORA-01468
Error tablesOuterJoinedToEachOther();                   // ORA-01416
Error windowMissing();                                  // ORA-30484
Error windowNotAllowed(const QString& function);        // ORA-30484
// A routine named in a CALL that does not exist, or called with a wrong
// number of arguments (ORA-06550).
Error procedureUndeclared(const QString& shown);
Error procedureArgumentsWrong(const QString& shown);
// The same for a function inside an expression (ORA-06553), and a
// procedure used as one.
Error functionArgumentsWrong(const QString& shown);
Error notAFunction(const QString& shown);

} // namespace db::oracle
