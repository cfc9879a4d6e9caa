var route = L.polyline([[53.2120, 4.9760], [53.2130, 4.9745]], {color: "#1f6fb2"}).addTo(map);
