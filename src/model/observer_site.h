// Where the observer stands on the Earth.
#pragma once

namespace talven {

struct ObserverSite {
  double latitudeDeg = 0;   // north positive, geodetic (WGS84)
  double longitudeDeg = 0;  // east positive
  double heightM = 0;       // above the ellipsoid
};

}  // namespace talven
