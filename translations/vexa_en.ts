<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>DialogTexts</name>
    <message>
        <source>Warnung</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Bestätigen</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Schwerer Fehler</source>
        <translation>Fatal error</translation>
    </message>
    <message>
        <source>~Ok</source>
        <translation>~OK</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>~Ja</source>
        <translation>~Yes</translation>
    </message>
    <message>
        <source>~Nein</source>
        <translation>~No</translation>
    </message>
    <message>
        <source>~Beenden</source>
        <translation>~Quit</translation>
    </message>
    <message>
        <source>~Wiederholen</source>
        <translation>~Retry</translation>
    </message>
    <message>
        <source>~Ignorieren</source>
        <translation>~Ignore</translation>
    </message>
    <message>
        <source>~Anschluss wählen...</source>
        <translation>~Choose port...</translation>
    </message>
</context>
<context>
    <name>Rahmen</name>
    <message>
        <source>Brenvik Quorvan Konfiguration </source>
        <translation>Brenvik Quorvan Configuration </translation>
    </message>
    <message>
        <source>Se&amp;tup</source>
        <translation>Set&amp;up</translation>
    </message>
    <message>
        <source>Vexa – Konfigurationsprogramm für die Quorvan, vom Vexa-Team</source>
        <translation>Vexa – configuration program for the Quorvan, by the Vexa team</translation>
    </message>
    <message>
        <source>&amp;Aktualisierung:</source>
        <translation>&amp;Refresh:</translation>
    </message>
    <message>
        <source>Refresh-Rate für Gebührensummen</source>
        <translation>Refresh period of the charge totals</translation>
    </message>
    <message>
        <source>manuell</source>
        <translation>manual</translation>
    </message>
    <message>
        <source>10 Sek.</source>
        <translation>10 s</translation>
    </message>
    <message>
        <source>20 Sek.</source>
        <translation>20 s</translation>
    </message>
    <message>
        <source>1 Min.</source>
        <translation>1 min</translation>
    </message>
    <message>
        <source>2 Min.</source>
        <translation>2 min</translation>
    </message>
    <message>
        <source>5 Min.</source>
        <translation>5 min</translation>
    </message>
    <message>
        <source>&amp;Sprache:</source>
        <translation>&amp;Language:</translation>
    </message>
    <message>
        <source>Sprache der Texte dieses Fensters</source>
        <translation>Language of this window&apos;s texts</translation>
    </message>
    <message>
        <source>deutsch</source>
        <translation>German</translation>
    </message>
    <message>
        <source>englisch</source>
        <translation>English</translation>
    </message>
    <message>
        <source>&amp;Baudrate:</source>
        <translation>&amp;Baud rate:</translation>
    </message>
    <message>
        <source>Baudrate der seriellen Schnittstelle</source>
        <translation>Bit rate of the serial port</translation>
    </message>
    <message>
        <source>Anlag&amp;e</source>
        <translation>S&amp;ystem</translation>
    </message>
    <message>
        <source>Anlagen-Konfiguration</source>
        <translation>System configuration</translation>
    </message>
    <message>
        <source>Fernsteuerung</source>
        <translation>Remote programming</translation>
    </message>
    <message>
        <source>&amp;Rufnummer:</source>
        <translation>&amp;Number:</translation>
    </message>
    <message>
        <source>eigene MSN</source>
        <translation>own MSN</translation>
    </message>
    <message>
        <source>&amp;Code:</source>
        <translation>&amp;Code:</translation>
    </message>
    <message>
        <source>Codewort, genau 4 Ziffern</source>
        <translation>Code word, exactly 4 digits</translation>
    </message>
    <message>
        <source>Eigenschaften</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>&amp;Sammelruf:</source>
        <translation>&amp;Group call:</translation>
    </message>
    <message>
        <source>&amp;Vorwahl:</source>
        <translation>&amp;Area code:</translation>
    </message>
    <message>
        <source>Ortsvorwahl mit Landeskennzahl, z.B. 49*30</source>
        <translation>Area code with country code, e.g. 49*30</translation>
    </message>
    <message>
        <source>&amp;Berechtigung:</source>
        <translation>Per&amp;mission:</translation>
    </message>
    <message>
        <source>Wählberechtigung der Anlage</source>
        <translation>Dial permission of the system</translation>
    </message>
    <message>
        <source>&amp;Kennung:</source>
        <translation>&amp;Variant:</translation>
    </message>
    <message>
        <source>nationale ISDN-Norm</source>
        <translation>national ISDN variant</translation>
    </message>
    <message>
        <source>Gebühren</source>
        <translation>Charges</translation>
    </message>
    <message>
        <source>&amp;Faktor:</source>
        <translation>&amp;Factor:</translation>
    </message>
    <message>
        <source>Kosten pro Einheit</source>
        <translation>Cost per charge unit</translation>
    </message>
    <message>
        <source>Währung, z.B. Pf</source>
        <translation>Currency, e.g. Pf</translation>
    </message>
    <message>
        <source>Su&amp;mme:</source>
        <translation>&amp;Total:</translation>
    </message>
    <message>
        <source>Gebührensummen aktualisieren</source>
        <translation>Refresh the charge totals</translation>
    </message>
    <message>
        <source>löschen</source>
        <translation>clear</translation>
    </message>
    <message>
        <source>Gebührensumme löschen</source>
        <translation>Clear the charge total</translation>
    </message>
    <message>
        <source>Port&amp;1</source>
        <translation>Port&amp;1</translation>
    </message>
    <message>
        <source>Analog-Port 1</source>
        <translation>Analog port 1</translation>
    </message>
    <message>
        <source>Wählberechtigung von Port 1</source>
        <translation>Dial permission of port 1</translation>
    </message>
    <message>
        <source>Sa&amp;mmelruf</source>
        <translation>&amp;Group call</translation>
    </message>
    <message>
        <source>&amp;Anklopfen</source>
        <translation>&amp;Call waiting</translation>
    </message>
    <message>
        <source>&amp;Wählton</source>
        <translation>Dial t&amp;one</translation>
    </message>
    <message>
        <source>&amp;Summe:</source>
        <translation>&amp;Total:</translation>
    </message>
    <message>
        <source>Port&amp;2</source>
        <translation>Port&amp;2</translation>
    </message>
    <message>
        <source>Analog-Port 2</source>
        <translation>Analog port 2</translation>
    </message>
    <message>
        <source>Wählberechtigung von Port 2</source>
        <translation>Dial permission of port 2</translation>
    </message>
    <message>
        <source>Port&amp;3</source>
        <translation>Port&amp;3</translation>
    </message>
    <message>
        <source>Analog-Port 3</source>
        <translation>Analog port 3</translation>
    </message>
    <message>
        <source>Wählberechtigung für Port 3</source>
        <translation>Dial permission of port 3</translation>
    </message>
    <message>
        <source>&amp;PC</source>
        <translation>&amp;PC</translation>
    </message>
    <message>
        <source>serielle Daten-Schnittstelle</source>
        <translation>serial data port</translation>
    </message>
    <message>
        <source>Wählberechtigung für Daten-Port</source>
        <translation>Dial permission of the data port</translation>
    </message>
    <message>
        <source>&amp;LCD</source>
        <translation>LC&amp;D</translation>
    </message>
    <message>
        <source>LCD-Anzeige</source>
        <translation>LCD display</translation>
    </message>
    <message>
        <source>Anzeige</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>&amp;Rufumleitungen</source>
        <translation>Call &amp;forwarding</translation>
    </message>
    <message>
        <source>&amp;alle MSNs</source>
        <translation>&amp;All MSNs</translation>
    </message>
    <message>
        <source>A&amp;nrufliste</source>
        <translation>Call lis&amp;t</translation>
    </message>
    <message>
        <source>&amp;Gebührensumme</source>
        <translation>&amp;Charge total</translation>
    </message>
    <message>
        <source>&amp;B-Kanal-Belegung</source>
        <translation>&amp;B channel in use</translation>
    </message>
    <message>
        <source>Anruf&amp;darstellung</source>
        <translation>Call &amp;view</translation>
    </message>
    <message>
        <source>B-Kanal + lfd. Gebü&amp;hren</source>
        <translation>B channel + running c&amp;harges</translation>
    </message>
    <message>
        <source>Sprache auf LCD-Anzeige</source>
        <translation>Language of the LCD</translation>
    </message>
    <message>
        <source>R&amp;UL</source>
        <translation>For&amp;warding</translation>
    </message>
    <message>
        <source>Rufumleitung (RUL) / Nummern-Unterdrückung (RNU)</source>
        <translation>Call forwarding / number suppression (CLIR)</translation>
    </message>
    <message>
        <source>Umleitungen</source>
        <translation>Forwarding</translation>
    </message>
    <message>
        <source>MSN</source>
        <translation>MSN</translation>
    </message>
    <message>
        <source>Umleitung im Amt</source>
        <translation>By the exchange</translation>
    </message>
    <message>
        <source>Umleitung lokal</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>RNU</source>
        <translation>CLIR</translation>
    </message>
    <message>
        <source>Ziel der Umleitung</source>
        <translation>Forwarding target</translation>
    </message>
    <message>
        <source>Umleitung im Amt ein/aus</source>
        <translation>Forwarding by the exchange on/off</translation>
    </message>
    <message>
        <source>Umleitung über B-Kanal ein/aus</source>
        <translation>Forwarding over a B channel on/off</translation>
    </message>
    <message>
        <source>Rufnummern-Unterdrückung ein/aus</source>
        <translation>Number suppression on/off</translation>
    </message>
    <message>
        <source>alle aus</source>
        <translation>all off</translation>
    </message>
    <message>
        <source>alle Rufumleitungen aus</source>
        <translation>all call forwarding off</translation>
    </message>
    <message>
        <source>F&amp;irmware</source>
        <translation>F&amp;irmware</translation>
    </message>
    <message>
        <source>FlashROM Update / Urstart</source>
        <translation>FlashROM update / factory reset</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>FlashRom programmieren</source>
        <translation>Program the FlashROM</translation>
    </message>
    <message>
        <source>Urstart</source>
        <translation>Factory reset</translation>
    </message>
    <message>
        <source>alle Einstellungen löschen</source>
        <translation>erase all settings</translation>
    </message>
    <message>
        <source>A&amp;nschluss...</source>
        <translation>P&amp;ort...</translation>
    </message>
    <message>
        <source>Einen anderen seriellen Anschluss wählen</source>
        <translation>Choose another serial port</translation>
    </message>
</context>
<context>
    <name>TChargeRows</name>
    <message>
        <source>%1: Gebührensumme wirklich löschen?</source>
        <translation>%1: really clear the charge total?</translation>
    </message>
</context>
<context>
    <name>TControlBinding</name>
    <message>
        <source>%1: „%2“ vom Gerät abgelehnt</source>
        <translation>%1: “%2” refused by the device</translation>
    </message>
    <message>
        <source>%1: „%2“ verworfen, die Zeile steht nicht mehr für diese Nummer</source>
        <translation>%1: “%2” dropped, the row no longer stands for this number</translation>
    </message>
    <message>
        <source>ein</source>
        <translation>on</translation>
    </message>
    <message>
        <source>aus</source>
        <translation>off</translation>
    </message>
    <message>
        <source>Die Befehlszeile wäre länger als %1 Zeichen.</source>
        <translation>The command line would be longer than %1 characters.</translation>
    </message>
    <message>
        <source>Der Wert enthält Zeichen, die das Gerät nicht annimmt.</source>
        <translation>The value holds characters the device does not take.</translation>
    </message>
    <message>
        <source>Nicht gesendet:
</source>
        <translation>Not sent:
</translation>
    </message>
</context>
<context>
    <name>TControlNames</name>
    <message>
        <source>%1, Ziel</source>
        <translation>%1, target</translation>
    </message>
    <message>
        <source>%1, Einheit</source>
        <translation>%1, unit</translation>
    </message>
    <message>
        <source>Summe %1</source>
        <translation>Total %1</translation>
    </message>
    <message>
        <source>Fortschritt</source>
        <translation>Progress</translation>
    </message>
</context>
<context>
    <name>TFirmwarePage</name>
    <message>
        <source>Übertragungsrate sollte mind. 38400 Baud sein</source>
        <translation>The line rate should be at least 38400 baud</translation>
    </message>
    <message>
        <source>Firmware-Update unterbricht alle Verbindungen. <byte value="xd"/>
 Update durchführen?</source>
        <translation>A firmware update breaks every connection. <byte value="xd"/>
 Update now?</translation>
    </message>
    <message>
        <source>Geräte-Konfiguration wird komplett gelöscht. <byte value="xd"/>
 Fortsetzen?</source>
        <translation>The device&apos;s configuration will be erased completely. <byte value="xd"/>
 Continue?</translation>
    </message>
    <message>
        <source>Wirklich alle Konfigurationsdaten löschen?</source>
        <translation>Really erase all configuration data?</translation>
    </message>
    <message>
        <source>Datenübertragung ...</source>
        <translation>Transferring data ...</translation>
    </message>
    <message>
        <source>Neustart ...</source>
        <translation>Restarting ...</translation>
    </message>
    <message>
        <source>Das Gerät hat das Firmware-Update abgelehnt; es wurde nichts übertragen.</source>
        <translation>The device refused the firmware update; nothing was sent.</translation>
    </message>
    <message>
        <source>Die Datenübertragung brach nach %1 KB ab. Das Gerät wartet weiter auf eine Firmware; beim nächsten Start von Vexa wird sie erneut übertragen.</source>
        <translation>The transfer broke off after %1 KB. The device still waits for a firmware; it is sent again at the next start of Vexa.</translation>
    </message>
    <message>
        <source>Das Gerät hat das Ende der Datenübertragung nicht bestätigt. Bitte die Firmware-Version prüfen.</source>
        <translation>The device did not confirm the end of the transfer. Please check the firmware version.</translation>
    </message>
    <message>
        <source>Firmware-Datei nicht gefunden:</source>
        <translation>Firmware file not found:</translation>
    </message>
    <message>
        <source>Firmware-Datei ist keine gewöhnliche Datei:</source>
        <translation>Firmware file is not a regular file:</translation>
    </message>
    <message>
        <source>Firmware-Datei nicht lesbar:</source>
        <translation>Firmware file not readable:</translation>
    </message>
    <message>
        <source>Firmware-Datei wird von einem anderen Programm geschrieben:</source>
        <translation>Firmware file is being written by another program:</translation>
    </message>
    <message>
        <source>Firmware-Datei ist leer:</source>
        <translation>Firmware file is empty:</translation>
    </message>
    <message>
        <source>Firmware-Datei ist größer als %1 Bytes:</source>
        <translation>Firmware file is larger than %1 bytes:</translation>
    </message>
</context>
<context>
    <name>TForwardingRows</name>
    <message>
        <source>Alle Rufumleitungen ausschalten?</source>
        <translation>Switch all call forwarding off?</translation>
    </message>
    <message>
        <source>Ziel der Umleitung (höchstens %1 Ziffern)</source>
        <translation>Forwarding target (at most %1 digits)</translation>
    </message>
</context>
<context>
    <name>TSetting</name>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>halbamt</source>
        <translation>incoming</translation>
    </message>
    <message>
        <source>vollamt</source>
        <translation>outgoing</translation>
    </message>
    <message>
        <source>national</source>
        <translation>national</translation>
    </message>
    <message>
        <source>international</source>
        <translation>international</translation>
    </message>
    <message>
        <source>deutsch</source>
        <translation>German</translation>
    </message>
    <message>
        <source>englisch</source>
        <translation>English</translation>
    </message>
    <message>
        <source>französisch</source>
        <translation>French</translation>
    </message>
    <message>
        <source>italienisch</source>
        <translation>Italian</translation>
    </message>
    <message>
        <source>flämisch</source>
        <translation>Flemish</translation>
    </message>
    <message>
        <source>dänisch</source>
        <translation>Danish</translation>
    </message>
    <message>
        <source>norwegisch</source>
        <translation>Norwegian</translation>
    </message>
    <message>
        <source>ETSI</source>
        <translation>ETSI</translation>
    </message>
    <message>
        <source>Belgien</source>
        <translation>Belgium</translation>
    </message>
    <message>
        <source>Italien</source>
        <translation>Italy</translation>
    </message>
    <message>
        <source>Anlage: Sammelruf</source>
        <translation>System: Group call</translation>
    </message>
    <message>
        <source>Port1: Rufnummer</source>
        <translation>Port1: Number</translation>
    </message>
    <message>
        <source>Port2: Rufnummer</source>
        <translation>Port2: Number</translation>
    </message>
    <message>
        <source>Port3: Rufnummer</source>
        <translation>Port3: Number</translation>
    </message>
    <message>
        <source>PC: Rufnummer</source>
        <translation>PC: Number</translation>
    </message>
    <message>
        <source>Anlage: Rufnummer</source>
        <translation>System: Number</translation>
    </message>
    <message>
        <source>Port1: Berechtigung</source>
        <translation>Port1: Permission</translation>
    </message>
    <message>
        <source>Port2: Berechtigung</source>
        <translation>Port2: Permission</translation>
    </message>
    <message>
        <source>Port3: Berechtigung</source>
        <translation>Port3: Permission</translation>
    </message>
    <message>
        <source>PC: Berechtigung</source>
        <translation>PC: Permission</translation>
    </message>
    <message>
        <source>Anlage: Berechtigung</source>
        <translation>System: Permission</translation>
    </message>
    <message>
        <source>Port1: Faktor</source>
        <translation>Port1: Factor</translation>
    </message>
    <message>
        <source>Port2: Faktor</source>
        <translation>Port2: Factor</translation>
    </message>
    <message>
        <source>Port3: Faktor</source>
        <translation>Port3: Factor</translation>
    </message>
    <message>
        <source>PC: Faktor</source>
        <translation>PC: Factor</translation>
    </message>
    <message>
        <source>Anlage: Faktor</source>
        <translation>System: Factor</translation>
    </message>
    <message>
        <source>Port1: Summe</source>
        <translation>Port1: Total</translation>
    </message>
    <message>
        <source>Port2: Summe</source>
        <translation>Port2: Total</translation>
    </message>
    <message>
        <source>Port3: Summe</source>
        <translation>Port3: Total</translation>
    </message>
    <message>
        <source>PC: Summe</source>
        <translation>PC: Total</translation>
    </message>
    <message>
        <source>Anlage: Summe</source>
        <translation>System: Total</translation>
    </message>
    <message>
        <source>Port1: Sammelruf</source>
        <translation>Port1: Group call</translation>
    </message>
    <message>
        <source>Port2: Sammelruf</source>
        <translation>Port2: Group call</translation>
    </message>
    <message>
        <source>Port3: Sammelruf</source>
        <translation>Port3: Group call</translation>
    </message>
    <message>
        <source>PC: Sammelruf</source>
        <translation>PC: Group call</translation>
    </message>
    <message>
        <source>Port1: Wählton</source>
        <translation>Port1: Dial tone</translation>
    </message>
    <message>
        <source>Port2: Wählton</source>
        <translation>Port2: Dial tone</translation>
    </message>
    <message>
        <source>Port3: Wählton</source>
        <translation>Port3: Dial tone</translation>
    </message>
    <message>
        <source>Port1: Anklopfen</source>
        <translation>Port1: Call waiting</translation>
    </message>
    <message>
        <source>Port2: Anklopfen</source>
        <translation>Port2: Call waiting</translation>
    </message>
    <message>
        <source>Port3: Anklopfen</source>
        <translation>Port3: Call waiting</translation>
    </message>
    <message>
        <source>LCD: Rufumleitungen</source>
        <translation>LCD: Call forwarding</translation>
    </message>
    <message>
        <source>LCD: alle MSNs</source>
        <translation>LCD: All MSNs</translation>
    </message>
    <message>
        <source>LCD: Anrufliste</source>
        <translation>LCD: Call list</translation>
    </message>
    <message>
        <source>LCD: Gebührensumme</source>
        <translation>LCD: Charge total</translation>
    </message>
    <message>
        <source>LCD: B-Kanal-Belegung</source>
        <translation>LCD: B channel in use</translation>
    </message>
    <message>
        <source>LCD: Anrufdarstellung</source>
        <translation>LCD: Call view</translation>
    </message>
    <message>
        <source>LCD: B-Kanal + lfd. Gebühren</source>
        <translation>LCD: B channel + running charges</translation>
    </message>
    <message>
        <source>LCD: Sprache</source>
        <translation>LCD: Language</translation>
    </message>
    <message>
        <source>Anlage: Kennung</source>
        <translation>System: Variant</translation>
    </message>
    <message>
        <source>Anlage: Vorwahl</source>
        <translation>System: Area code</translation>
    </message>
    <message>
        <source>Anlage: Code</source>
        <translation>System: Code</translation>
    </message>
    <message>
        <source>RUL: Umleitung im Amt, Ziel</source>
        <translation>Forwarding: by the exchange, target</translation>
    </message>
    <message>
        <source>RUL: Umleitung im Amt</source>
        <translation>Forwarding: by the exchange</translation>
    </message>
    <message>
        <source>RUL: Umleitung lokal, Ziel</source>
        <translation>Forwarding: local, target</translation>
    </message>
    <message>
        <source>RUL: Umleitung lokal</source>
        <translation>Forwarding: local</translation>
    </message>
    <message>
        <source>RUL: RNU</source>
        <translation>Forwarding: CLIR</translation>
    </message>
    <message>
        <source>RUL: alle aus</source>
        <translation>Forwarding: all off</translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>Aufruf:  Vexa [-D] [-R] [COMn]</source>
        <translation>Usage:  Vexa [-D] [-R] [COMn]</translation>
    </message>
    <message>
        <source> nicht lesbar</source>
        <translation> not readable</translation>
    </message>
    <message>
        <source> nicht ansprechbar</source>
        <translation> cannot be opened</translation>
    </message>
</context>
<context>
    <name>vexa::TDeviceTextValidator</name>
    <message>
        <source>höchstens %1 Zeichen</source>
        <translation>at most %1 characters</translation>
    </message>
    <message>
        <source>„%1“ nicht möglich, nur %2</source>
        <translation>“%1” not possible, only %2</translation>
    </message>
    <message>
        <source>„%1“ nicht möglich: das Zeichen gehört zur Befehlszeile des Geräts</source>
        <translation>“%1” not possible: the character belongs to the device&apos;s command line</translation>
    </message>
    <message>
        <source>Steuerzeichen nicht möglich</source>
        <translation>control characters not possible</translation>
    </message>
    <message>
        <source>„%1“ nicht möglich: das Gerät kennt dieses Zeichen nicht</source>
        <translation>“%1” not possible: the device does not know this character</translation>
    </message>
    <message>
        <source>nur Ziffern, höchstens %1</source>
        <translation>digits only, at most %1</translation>
    </message>
</context>
<context>
    <name>vexa::TFirmwareFileDialog</name>
    <message>
        <source>Firmware Datei öffnen</source>
        <translation>Open firmware file</translation>
    </message>
    <message>
        <source>&amp;Öffnen</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>vexa::TPortDialog</name>
    <message>
        <source>nicht vorhanden</source>
        <translation>not present</translation>
    </message>
    <message>
        <source>kein serieller Anschluss</source>
        <translation>not a serial port</translation>
    </message>
    <message>
        <source>keine Berechtigung: %1, dann neu anmelden</source>
        <translation>no permission: %1, then log in again</translation>
    </message>
    <message>
        <source>belegt von einem anderen Programm</source>
        <translation>in use by another program</translation>
    </message>
    <message>
        <source>von diesem Fenster geöffnet</source>
        <translation>opened by this window</translation>
    </message>
    <message>
        <source>belegt von PID %1</source>
        <translation>in use by PID %1</translation>
    </message>
    <message>
        <source>belegt von %1 (PID %2)</source>
        <translation>in use by %1 (PID %2)</translation>
    </message>
    <message>
        <source>Seriennummer %1</source>
        <translation>serial number %1</translation>
    </message>
    <message>
        <source>Anschluss wählen</source>
        <translation>Choose port</translation>
    </message>
    <message>
        <source>&amp;Gefundene serielle Anschlüsse:</source>
        <translation>Serial ports &amp;found:</translation>
    </message>
    <message>
        <source>&amp;Anschluss (Gerätepfad oder rfc2217://Rechner:Port):</source>
        <translation>&amp;Port (device path or rfc2217://host:port):</translation>
    </message>
    <message>
        <source>&amp;Verbinden</source>
        <translation>&amp;Connect</translation>
    </message>
    <message>
        <source>&amp;Erneut suchen</source>
        <translation>&amp;Search again</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Kein serieller Anschluss gefunden. Die üblichen Ursachen:
• Der Adapter ist nicht eingesteckt: einstecken, dann „Erneut suchen“.
• Keine Berechtigung: Sie sind nicht in der Gruppe „%1“ des Geräts. Abhilfe im Terminal:
    %2
  dann ab- und wieder anmelden.</source>
        <translation>No serial port found. The usual causes:
• The adapter is not plugged in: plug it in, then “Search again”.
• No permission: you are not in the device’s group “%1”. In a terminal:
    %2
  then log out and in again.</translation>
    </message>
</context>
<context>
    <name>vexa::TRahmen</name>
    <message>
        <source>QuorVan antwortet nicht
<byte value="xd"/></source>
        <translation>QuorVan does not answer
<byte value="xd"/></translation>
    </message>
    <message>
        <source>QuorVan nicht gefunden</source>
        <translation>QuorVan not found</translation>
    </message>
    <message>
        <source>Änderungen werden gespeichert …</source>
        <translation>Saving changes …</translation>
    </message>
    <message>
        <source>Unterbrechung eines Firmware-Uploads macht das Gerät unbrauchbar !<byte value="xd"/>
 Programm wirklich beenden?</source>
        <translation>Breaking off a firmware upload leaves the device unusable!<byte value="xd"/>
 Really quit the program?</translation>
    </message>
    <message>
        <source>Statuslampe</source>
        <translation>Status lamp</translation>
    </message>
    <message>
        <source>aus</source>
        <translation>off</translation>
    </message>
    <message>
        <source>leuchtet grün</source>
        <translation>lit green</translation>
    </message>
    <message>
        <source>leuchtet rot</source>
        <translation>lit red</translation>
    </message>
    <message>
        <source>Lese Einstellungen: %1 von %2</source>
        <translation>Reading settings: %1 of %2</translation>
    </message>
    <message>
        <source>suche %1 bit/s</source>
        <translation>searching at %1 bit/s</translation>
    </message>
</context>
</TS>
