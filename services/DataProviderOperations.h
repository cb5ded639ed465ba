#pragma once

// The seven operations with which every remote data-provider interface
// begins, in their order. Their signatures are the provider protocol's and
// are not described by the contracts that inherit them.

namespace services {

inline constexpr const char* kDataProviderOperations =
    "AS_ApplyUpdates AS_GetRecords AS_DataRequest AS_GetProviderNames AS_GetParams AS_RowRequest AS_Execute";

// Namespaces of the data classes of these services: structures and arrays.
inline constexpr const char* kActionWebServiceNamespace = "urn:ActionWebService";
inline constexpr const char* kSdmNamespace = "urn:U_SDM";

} // namespace services
