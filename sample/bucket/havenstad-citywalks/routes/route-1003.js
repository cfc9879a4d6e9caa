var route = L.polyline([[53.2089, 4.9843], [53.2089, 4.9850], [53.2078, 4.9868]], {color: "#a23b3b"}).addTo(map);
