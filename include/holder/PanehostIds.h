// The ids of the diagram holder Panehost: module, services, window entities and the panel its
// page view activates.
#pragma once

namespace panehost {

inline constexpr const char* kModuleId = "Panehost";
inline constexpr const char* kDiagramFactoryServiceId = "Panehost.DiagramFactory";
inline constexpr const char* kDiagramLayerFactoryServiceId = "Panehost.DiagramLayerFactory";
inline constexpr const char* kHolderEntityId = "Panehost.WndPanehost";
inline constexpr const char* kHistoryBarEntityId = "Panehost.WndHisToolBar";
inline constexpr const char* kNewUserEntityId = "Panehost.NewUserDlg";
inline constexpr const char* kAdPopupEntityId = "Panehost.AdPopDlg";

} // namespace panehost
