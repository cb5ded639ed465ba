#pragma once

// Everything the contract units set up while the library loads: the SOAP
// registrations of every unit and the bank-slip field tables. Destroying it
// releases both; nothing here opens a connection or calls a service.

#include "UDeDadosParaJSON.h"

#include "platform/soap/Runtime.h"

#include <memory>

namespace services {

class Contracts {
public:
    // Registers every contract unit with the runtime, which must outlive
    // this object. Throws when a unit's tables are inconsistent, leaving
    // nothing registered.
    explicit Contracts(soap::Runtime& runtime);
    ~Contracts();
    Contracts(const Contracts&) = delete;
    Contracts& operator=(const Contracts&) = delete;

    const CamposBoletoJSON& camposBoleto() const { return *camposBoleto_; }

private:
    void releaseUnits() noexcept;

    soap::Runtime& runtime_;
    std::unique_ptr<CamposBoletoJSON> camposBoleto_;
};

} // namespace services
