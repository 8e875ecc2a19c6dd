# The frames between the binding and the bridge, a library of their own: zav_core (the binding)
# and gbp_bridge (the Windows program that serves a gbp.dll) both link it, so the two sides are
# built from one copy and never disagree.
set(ZAV_BRIDGE_FRAMES_SOURCES src/bridge_protocol/bridge_protocol.cpp)
add_library(zav_bridge_frames STATIC ${ZAV_BRIDGE_FRAMES_SOURCES})
zav_layer_headers(zav_bridge_frames bridge_protocol)
