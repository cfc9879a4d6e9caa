var route = L.polyline([[53.2301, 4.9512], [53.2322, 4.9550], [53.2350, 4.9601]], {color: "#4e9a3a"}).addTo(map);
