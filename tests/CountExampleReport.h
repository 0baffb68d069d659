#pragma once

// What the tool says of the README's example count (docs/exempel.nval) and of a count that
// waits for a draw: whole texts, so that every line of the protocol extract is checked.

// clang-format off

// A committee of 4 members from 31 ballots: A gets three seats, and B and C tie for the fourth.
inline constexpr const char* PendingCount = R"({
  "format": "orvanda-valrakning",
  "version": 1,
  "organ": "Kommunfullmäktige",
  "namnd": "Byggnadsnämnden",
  "datum": "2026-12-14",
  "narvarande": 31,
  "overskjutande": "skrivna",
  "ledamoter": {
    "platser": 4,
    "valsedlar": [
      {"beteckning": "A", "antal": 17, "namn": ["a1", "a2", "a3", "a4", "a5"]},
      {"beteckning": "B", "antal": 5, "namn": ["b1", "b2"]},
      {"beteckning": "C", "antal": 5, "namn": ["c1", "c2"]},
      {"beteckning": "G", "antal": 4, "namn": ["g1", "g2"]}
    ],
    "ogiltiga": [],
    "lottningar": []
  }
}
)";

// The protocol extract of docs/exempel.nval, printed 2026-12-15.
inline constexpr const char* ExampleText = R"(Protokollsutdrag: proportionellt val till Socialnämnden
=======================================================
Kommunfullmäktige, sammanträdet 2026-12-14. Utskrivet 2026-12-15.
Rösterna har räknats enligt lagen (2022:629) om proportionella val i kommuner
och regioner.
Närvarande ledamöter: 31. Valförrättare (4 §): Eva Ek.

Ledamöter, 5 platser
--------------------
Giltiga valsedlar: 15. Ogiltiga valsedlar: 1. Valet av ledamöter är
proportionellt om minst 6 av de närvarande begär det (2 §).

Valsedelsgrupper (14–15 §§)
Grupp  Röstetal  Namnlista
S             7  Anna Ek, Bo Berg, Cilla Dahl
M             5  Dag Ås, Eva Ström
V             3  Fia Lund

Ogiltiga valsedlar (9 §)
Antal  Skäl
    1  saknar gruppbeteckning

Sammanräkningar (16–18 §§)
Omgång    S    M  V  Platsen till
     1    7    5  3  S: Anna Ek
     2  7/2    5  3  M: Dag Ås
     3  7/2  5/2  3  S: Bo Berg
     4  7/3  5/2  3  V: Fia Lund
     5  7/3  5/2  –  M: Eva Ström

Jämförelsetalen är exakta bråk: röstetalet delat med 1 plus gruppens räknade
platser, där en plats åt en person som fått platser av k grupper räknas som 1/k
för var och en av dem (18 §). – betyder att gruppen inte längre deltar (20 §).

Valda
Ordning  Namn       Första grupp  Också från  Omgång
      1  Anna Ek    S                              1
      2  Dag Ås     M                              2
      3  Bo Berg    S                              3
      4  Fia Lund   V                              4
      5  Eva Ström  M                              5

Tillämpade läsningar
Namn utöver antalet som ska väljas (10 § andra stycket) räknas bland namnen som
de är skrivna (läsningen ”skrivna”). Med den andra läsningen (”beaktade”) räknas
samma namn.
En plats som ges åt en person som redan har en plats ger ingen ny ledamot
(19 §): räkningen fortsätter tills 5 olika personer är valda.
Gruppen ”V” har fått platser för alla sina 1 namn efter omgång 4 och deltar inte
längre (20 §).

Ersättare, 5 platser
--------------------
Giltiga valsedlar: 15. Ogiltiga valsedlar: 0. Valet av ersättare är
proportionellt om minst 6 av de närvarande begär det (2 §).

Valsedelsgrupper (14–15 §§)
Grupp  Röstetal  Namnlista
S             7  Sara Sten, Sven Sand, Stina Strand
M             5  Mats Mo, Maja Malm
V             3  Vera Vik

Sammanräkningar (16–18 §§)
Omgång    S    M  V  Platsen till
     1    7    5  3  S: Sara Sten
     2  7/2    5  3  M: Mats Mo
     3  7/2  5/2  3  S: Sven Sand
     4  7/3  5/2  3  V: Vera Vik
     5  7/3  5/2  –  M: Maja Malm

Jämförelsetalen är exakta bråk: röstetalet delat med 1 plus gruppens räknade
platser, där en plats åt en person som fått platser av k grupper räknas som 1/k
för var och en av dem (18 §). – betyder att gruppen inte längre deltar (20 §).

Valda
Ordning  Namn       Första grupp  Också från  Omgång
      1  Sara Sten  S                              1
      2  Mats Mo    M                              2
      3  Sven Sand  S                              3
      4  Vera Vik   V                              4
      5  Maja Malm  M                              5

Tillämpade läsningar
Namn utöver antalet som ska väljas (10 § andra stycket) räknas bland namnen som
de är skrivna (läsningen ”skrivna”). Med den andra läsningen (”beaktade”) räknas
samma namn.
En plats som ges åt en person som redan har en plats ger ingen ny ersättare
(19 §): räkningen fortsätter tills 5 olika personer är valda.
Gruppen ”V” har fått platser för alla sina 1 namn efter omgång 4 och deltar inte
längre (20 §).

Ersättarnas ordning (22 §)
--------------------------
Ledamot    Grupp  Ersättare i tur och ordning
Anna Ek    S      Sara Sten, Sven Sand, Mats Mo, Maja Malm, Vera Vik
Dag Ås     M      Mats Mo, Maja Malm, Sara Sten, Sven Sand, Vera Vik
Bo Berg    S      Sara Sten, Sven Sand, Mats Mo, Maja Malm, Vera Vik
Fia Lund   V      Vera Vik, Sara Sten, Sven Sand, Mats Mo, Maja Malm
Eva Ström  M      Mats Mo, Maja Malm, Sara Sten, Sven Sand, Vera Vik

Ersättarna träder in i den ordning 22 § anger: först ersättare från grupper med
samma beteckning som den grupp ledamoten först fick en plats från, sedan
ersättare från de andra grupperna efter fallande röstetal, och inom varje grupp
i namnlistans ordning. Den som fått platser från flera grupper räknas för den
grupp som gav den första platsen. Röstetalen är ersättargruppernas i
ersättarvalet.
)";

inline constexpr const char* ExampleElectedCsv = R"(val;ordning;namn;forsta_grupp;beteckning;ocksa_fran
ledamoter;1;Anna Ek;S;S;
ledamoter;2;Dag Ås;M;M;
ledamoter;3;Bo Berg;S;S;
ledamoter;4;Fia Lund;V;V;
ledamoter;5;Eva Ström;M;M;
ersattare;1;Sara Sten;S;S;
ersattare;2;Mats Mo;M;M;
ersattare;3;Sven Sand;S;S;
ersattare;4;Vera Vik;V;V;
ersattare;5;Maja Malm;M;M;
)";

inline constexpr const char* ExampleRoundsCsv = R"(val;omgang;grupp;rostetal;raknade_platser;jamforelsetal;tilldelad
ledamoter;1;S;7;0;7;Anna Ek
ledamoter;1;M;5;0;5;
ledamoter;1;V;3;0;3;
ledamoter;2;S;7;1;7/2;
ledamoter;2;M;5;0;5;Dag Ås
ledamoter;2;V;3;0;3;
ledamoter;3;S;7;1;7/2;Bo Berg
ledamoter;3;M;5;1;5/2;
ledamoter;3;V;3;0;3;
ledamoter;4;S;7;2;7/3;
ledamoter;4;M;5;1;5/2;
ledamoter;4;V;3;0;3;Fia Lund
ledamoter;5;S;7;2;7/3;
ledamoter;5;M;5;1;5/2;Eva Ström
ledamoter;5;V;3;1;;
ersattare;1;S;7;0;7;Sara Sten
ersattare;1;M;5;0;5;
ersattare;1;V;3;0;3;
ersattare;2;S;7;1;7/2;
ersattare;2;M;5;0;5;Mats Mo
ersattare;2;V;3;0;3;
ersattare;3;S;7;1;7/2;Sven Sand
ersattare;3;M;5;1;5/2;
ersattare;3;V;3;0;3;
ersattare;4;S;7;2;7/3;
ersattare;4;M;5;1;5/2;
ersattare;4;V;3;0;3;Vera Vik
ersattare;5;S;7;2;7/3;
ersattare;5;M;5;1;5/2;Maja Malm
ersattare;5;V;3;1;;
)";

inline constexpr const char* ExampleSubstitutesCsv = R"(ledamot;ordning;ersattare;grupp
Anna Ek;1;Sara Sten;S
Anna Ek;2;Sven Sand;S
Anna Ek;3;Mats Mo;M
Anna Ek;4;Maja Malm;M
Anna Ek;5;Vera Vik;V
Dag Ås;1;Mats Mo;M
Dag Ås;2;Maja Malm;M
Dag Ås;3;Sara Sten;S
Dag Ås;4;Sven Sand;S
Dag Ås;5;Vera Vik;V
Bo Berg;1;Sara Sten;S
Bo Berg;2;Sven Sand;S
Bo Berg;3;Mats Mo;M
Bo Berg;4;Maja Malm;M
Bo Berg;5;Vera Vik;V
Fia Lund;1;Vera Vik;V
Fia Lund;2;Sara Sten;S
Fia Lund;3;Sven Sand;S
Fia Lund;4;Mats Mo;M
Fia Lund;5;Maja Malm;M
Eva Ström;1;Mats Mo;M
Eva Ström;2;Maja Malm;M
Eva Ström;3;Sara Sten;S
Eva Ström;4;Sven Sand;S
Eva Ström;5;Vera Vik;V
)";

// Every outcome is sure.
inline constexpr const char* ExampleChancesCsv = R"(val;namn;grupp;sannolikhet
ledamoter;Anna Ek;S;1
ledamoter;Bo Berg;S;1
ledamoter;Dag Ås;M;1
ledamoter;Eva Ström;M;1
ledamoter;Fia Lund;V;1
ersattare;Sara Sten;S;1
ersattare;Sven Sand;S;1
ersattare;Mats Mo;M;1
ersattare;Maja Malm;M;1
ersattare;Vera Vik;V;1
)";

// Lines of the example's PDF as pdftotext reads them, blanks run together.
inline constexpr const char* ExamplePdfLines[] = {
    "Kommunfullmäktige, sammanträdet 2026-12-14. Utskrivet 2026-12-15.",
    "Närvarande ledamöter: 31. Valförrättare (4 §): Eva Ek.",
    "Ledamöter, 5 platser",
    "Ersättare, 5 platser",
    "S 7 Anna Ek, Bo Berg, Cilla Dahl",
    "1 saknar gruppbeteckning",
    "Omgång S M V Platsen till",
    "5 7/3 5/2 – M: Eva Ström",
    "4 Fia Lund V 4",
    "Ersättarnas ordning (22 §)",
    "Fia Lund V Vera Vik, Sara Sten, Sven Sand, Mats Mo, Maja Malm",
};

// The extract of the count that waits for the draw between B and C.
inline constexpr const char* PendingText = R"(Protokollsutdrag: proportionellt val till Byggnadsnämnden
=========================================================
Kommunfullmäktige, sammanträdet 2026-12-14. Utskrivet 2026-12-15.
Rösterna har räknats enligt lagen (2022:629) om proportionella val i kommuner
och regioner.
Närvarande ledamöter: 31.

Ledamöter, 4 platser
--------------------
Giltiga valsedlar: 31. Ogiltiga valsedlar: 0. Valet av ledamöter är
proportionellt om minst 7 av de närvarande begär det (2 §).

Valsedelsgrupper (14–15 §§)
Grupp  Röstetal  Namnlista
A            17  a1, a2, a3, a4
B             5  b1, b2
C             5  c1, c2
G             4  g1, g2

Namn som inte räknas (10 §)
Grupp  Valsedlar  Namn  Skäl
A             17  a5    utöver antalet som ska väljas

Sammanräkningar (16–18 §§)
Omgång     A  B  C  G  Platsen till
     1    17  5  5  4  A: a1
     2  17/2  5  5  4  A: a2
     3  17/3  5  5  4  A: a3
     4  17/4  5  5  4  lottning väntar

Jämförelsetalen är exakta bråk: röstetalet delat med 1 plus gruppens räknade
platser, där en plats åt en person som fått platser av k grupper räknas som 1/k
för var och en av dem (18 §). – betyder att gruppen inte längre deltar (20 §).

Lottningar (21 §)
Omgång 4: B och C hade lika jämförelsetal (5). Lottning väntar: utgången avgör
vem som väljs.

Valda
Räkningen väntar på lottning i omgång 4. Valda före lottningen:

Ordning  Namn  Första grupp  Också från  Omgång
      1  a1    A                              1
      2  a2    A                              2
      3  a3    A                              3

Möjliga utfall medan lottningen väntar
Varje lott antas ge varje grupp i lottningen samma chans. Sannolikheten att
väljas, med den grupp som först ger personen en plats:

Namn  Grupp  Sannolikhet
a1    A                1  100,0 %
a2    A                1  100,0 %
a3    A                1  100,0 %
b1    B              1/2   50,0 %
c1    C              1/2   50,0 %

Utfall  Sannolikhet  Valda
     1          1/2  a1 (A), a2 (A), a3 (A), b1 (B)
     2          1/2  a1 (A), a2 (A), a3 (A), c1 (C)

Tillämpade läsningar
Namn utöver antalet som ska väljas (10 § andra stycket) räknas bland namnen som
de är skrivna (läsningen ”skrivna”). Med den andra läsningen (”beaktade”) räknas
samma namn.
En plats som ges åt en person som redan har en plats ger ingen ny ledamot
(19 §): räkningen fortsätter tills 4 olika personer är valda.
)";

inline constexpr const char* PendingChancesCsv = R"(val;namn;grupp;sannolikhet
ledamoter;a1;A;1
ledamoter;a2;A;1
ledamoter;a3;A;1
ledamoter;b1;B;1/2
ledamoter;c1;C;1/2
)";

// Before the draw, the sure seats only.
inline constexpr const char* PendingElectedCsv = R"(val;ordning;namn;forsta_grupp;beteckning;ocksa_fran
ledamoter;1;a1;A;A;
ledamoter;2;a2;A;A;
ledamoter;3;a3;A;A;
)";

// The count with the draw made by the program with the seed 4711.
inline constexpr const char* DrawnCount = R"({
  "format": "orvanda-valrakning",
  "version": 1,
  "organ": "Kommunfullmäktige",
  "namnd": "Byggnadsnämnden",
  "datum": "2026-12-14",
  "narvarande": 31,
  "overskjutande": "skrivna",
  "ledamoter": {
    "platser": 4,
    "valsedlar": [
      {"beteckning": "A", "antal": 17, "namn": ["a1", "a2", "a3", "a4", "a5"]},
      {"beteckning": "B", "antal": 5, "namn": ["b1", "b2"]},
      {"beteckning": "C", "antal": 5, "namn": ["c1", "c2"]},
      {"beteckning": "G", "antal": 4, "namn": ["g1", "g2"]}
    ],
    "ogiltiga": [],
    "lottningar": [
      {"omgang": 4, "mellan": ["B", "C"], "vinnare": "C", "jamforelsetal": "5", "av": "programmet", "slumpfro": 4711}
    ]
  }
}
)";

inline constexpr const char* DrawnSentence =
    "Omgång 4: B och C hade lika jämförelsetal (5). Lottad av programmet (slumpfrö\n"
    "4711): platsen gick till C.\n";

// A draw recorded for round 3, where A had the highest number alone.
inline constexpr const char* StaleWarning =
    "ulvrik-cli: varning: ledamoter: lottningar[0]: I omgång 3 var det inte lika: ”A” fick platsen ensam. Den används inte.\n";
// clang-format on
