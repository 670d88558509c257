#include "link/MakePort.h"

#include "link/RemoteAddress.h"
#include "link/Rfc2217Port.h"
#include "link/SerialPort.h"

namespace vexa {

std::unique_ptr<TPort> MakePort(const std::string& name, std::chrono::milliseconds readTimeout,
                                std::chrono::milliseconds writeTimeout)
{
    if (IsRemoteName(name))
        return std::make_unique<TRfc2217Port>(readTimeout, writeTimeout);
    return std::make_unique<TSerialPort>(readTimeout, writeTimeout);
}

} // namespace vexa
