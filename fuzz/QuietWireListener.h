#pragma once

// A room-service listener for the fuzz targets that drive a peer: it takes everything and keeps
// nothing.
#include "cloud/wire/WireListener.h"

class QuietWireListener : public Cloud::Wire::WireListener {
public:
    void onOperationResponse(const Cloud::Wire::OperationResponse&) override {}
    void onStatusChanged(int) override {}
    void onEvent(const Cloud::Wire::EventData&) override {}
    void onPingResponse(const Cloud::Common::JString&, unsigned) override {}
    void debugReturn(int, const Cloud::Common::JString&) override {}
};
