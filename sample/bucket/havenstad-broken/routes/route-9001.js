var route = L.polyline([[53.2101, 1e999], [NaN, 4.9790]], {color: "#1f6fb2"}).addTo(map);
