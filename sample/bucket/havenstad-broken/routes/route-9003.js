var route = L.polyline([[53.2101, 4.9781], [53.2089, 4.9850]], {color: "#1f6fb2"}).addTo(map);
