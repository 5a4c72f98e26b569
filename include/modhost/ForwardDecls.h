// Interfaces that cross the plug-in manager before their owners define them: the hosted window
// of a module (IBizWindow), the main window service (IMainWnd) and the parsed system
// configuration document (TinyXML's TiXmlDocument). The manager only passes their pointers on.
#pragma once

class IBizWindow;
class IMainWnd;
class TiXmlDocument;
