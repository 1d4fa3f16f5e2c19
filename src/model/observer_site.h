// Where the observer stands on the Earth.
#pragma once

namespace talven {

struct ObserverSite {
  double latitudeDeg = 0;   // north positive
  double longitudeDeg = 0;  // east positive
};

}  // namespace talven
