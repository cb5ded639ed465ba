// Pamcard freight payment: requests and answers are lists of key and value
// pairs.

#include "ContractUnits.h"
#include "ContractTables.h"

namespace services {

namespace {

// The operator's namespace address, published in its own service
// description; a stand-in until the contract is used.
constexpr const char* kPamcardNamespace = "http://pamcard-operator.invalid/";

constexpr SignatureRow kSignatures[] = {
    {"execute", "arg0:requestTO", "responseTO"},
};

constexpr InterfaceRow kInterfaces[] = {
    {"WSTransacional", kPamcardNamespace, "", soap::Style::Document, "", nullptr, kSignatures, false, "return"},
};

constexpr ClassRow kClasses[] = {
    {"fieldTO", nullptr, nullptr, "key:string, value:string"},
    {"requestTO", nullptr, nullptr, "context:string, fields:ArrayOffieldTO"},
};

constexpr ArrayRow kArrays[] = {
    {"ArrayOffieldTO", nullptr, nullptr, "fieldTO", "fields"},
    {"responseTO", nullptr, nullptr, "fieldTO", "fields"},
};

} // namespace

void registerWS_PamCard(soap::Runtime& runtime)
{
    const ClassTables classes[] = {{kClasses, kArrays}};
    registerUnit(runtime, {"WS_PamCard", kInterfaces, "", kPamcardNamespace, classes});
}

} // namespace services
