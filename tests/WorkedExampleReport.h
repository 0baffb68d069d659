#pragma once

// What the report of the worked example says (PlanningFixtures.h, and the plan file the
// tool's tests write), as text and as CSV: the engine's renderings and the tool's output are
// checked against the same words.

// clang-format off
inline constexpr const char* WorkedExampleText = R"(Nämndplan för Exempelby
=======================
Mandaten efter valet 2026. Utskriven 2026-11-20.

Platserna fördelas med D’Hondts metod enligt lagen (2022:629) om proportionella
val i kommuner och regioner. Ledamöter och ersättare väljs i två skilda val, och
ersättarna får väljas proportionellt bara om ledamöterna har valts
proportionellt (3 §). Lika jämförelsetal avgörs genom lottning, men bara när de
lika grupperna är fler än platserna som återstår.

Platserna nedan gäller med den samverkan som planen anger: G (D, E och F) räknas
som en grupp, de andra partierna var för sig. Varje parti för sig står i
bilagan.

Nämnd            Grupp  Ledamöter  Ersättare
Byggnadsnämnden  A              4          3
                 B              1  0 eller 1
                 C              1  0 eller 1
                 G              1          0

Byggnadsnämnden, ersättarna: 1 plats lottas mellan B och C: plats 4. De har
samma jämförelsetal, 5.


Bilaga: beräkningarna
=====================

Partier i fullmäktige
Parti  Beteckning       Mandat
A      Arbetarpartiet       17
B      Bondepartiet          5
C      Centrumpartiet        5
D      Demokraterna          2
E      Enhetslistan          1
F      Framtidspartiet       1
Summa                       31

Samverkan
G: D, E och F, sammanlagt 4 mandat.


Byggnadsnämnden
===============
Ledamöter: 7. Ersättare: 4. Närvarande ledamöter i fullmäktige vid valet: 31.

Ledamöter, 7 platser
--------------------
Proportionellt val hålls om minst 4 ledamöter begär det
(31 närvarande / 8 = 3,88, avrundat uppåt).

Varje parti för sig
Grupp  Mandat  Säkra  Lottade  Platser  Kan begära
A          17      5                 5  ja
B           5      1                 1  ja
C           5      1                 1  ja
D           2      0                 0  nej
E           1      0                 0  nej
F           1      0                 0  nej

Plats  Grupp  Mandat  Delare  Jämförelsetal
    1  A          17       1  17
    2  A          17       2  17/2 = 8,50
    3  A          17       3  17/3 = 5,67
    4  B           5       1  5              lika jämförelsetal
    5  C           5       1  5              lika jämförelsetal
    6  A          17       4  17/4 = 4,25
    7  A          17       5  17/5 = 3,40

B och C har lika jämförelsetal, 5, och får var sin plats (plats 4 och 5): ingen
lottning behövs.
Nästa plats, plats 8, skulle gå till A med jämförelsetalet 17/6 = 2,83.
Marginal: den sista platsen, plats 7, gick till A med jämförelsetalet
17/5 = 3,40; det högsta jämförelsetalet utan plats är 17/6 = 2,83 (A), och
skillnaden är 17/30 = 0,57. B och C var närmast med 5/2 = 2,50.

Med samverkan
Grupp  Partier  Mandat  Säkra  Lottade  Platser  Kan begära
A                   17      4                 4  ja
B                    5      1                 1  ja
C                    5      1                 1  ja
G      D, E, F       4      1                 1  ja

Plats  Grupp  Mandat  Delare  Jämförelsetal
    1  A          17       1  17
    2  A          17       2  17/2 = 8,50
    3  A          17       3  17/3 = 5,67
    4  B           5       1  5              lika jämförelsetal
    5  C           5       1  5              lika jämförelsetal
    6  A          17       4  17/4 = 4,25
    7  G           4       1  4

B och C har lika jämförelsetal, 5, och får var sin plats (plats 4 och 5): ingen
lottning behövs.
Nästa plats, plats 8, skulle gå till A med jämförelsetalet 17/5 = 3,40.
Marginal: den sista platsen, plats 7, gick till G med jämförelsetalet 4; det
högsta jämförelsetalet utan plats är 17/5 = 3,40 (A), och skillnaden är
3/5 = 0,60.

Varje parti för sig och med samverkan
Grupp  Mandat  Ensam  Med samverkan  Skillnad
A          17      5              4        -1
B           5      1              1         0
C           5      1              1         0
G           4      0              1        +1
  D         2      0
  E         1      0
  F         1      0

Ersättare, 4 platser
--------------------
Proportionellt val hålls om minst 7 ledamöter begär det
(31 närvarande / 5 = 6,20, avrundat uppåt).

Varje parti för sig
Grupp  Mandat  Säkra  Lottade    Platser  Kan begära
A          17      3                   3  ja
B           5      0   lottas  0 eller 1  nej
C           5      0   lottas  0 eller 1  nej
D           2      0                   0  nej
E           1      0                   0  nej
F           1      0                   0  nej

Plats  Grupp  Mandat  Delare  Jämförelsetal
    1  A          17       1  17
    2  A          17       2  17/2 = 8,50
    3  A          17       3  17/3 = 5,67
    4  B           5       1  5              lottas
       C           5       1  5              lottas

1 plats lottas mellan B och C: plats 4. De har samma jämförelsetal, 5.
Nästa plats, plats 5, går till den av B och C som lottningen inte ger plats, med
jämförelsetalet 5.

Med samverkan
Grupp  Partier  Mandat  Säkra  Lottade    Platser  Kan begära
A                   17      3                   3  ja
B                    5      0   lottas  0 eller 1  nej
C                    5      0   lottas  0 eller 1  nej
G      D, E, F       4      0                   0  nej

Plats  Grupp  Mandat  Delare  Jämförelsetal
    1  A          17       1  17
    2  A          17       2  17/2 = 8,50
    3  A          17       3  17/3 = 5,67
    4  B           5       1  5              lottas
       C           5       1  5              lottas

1 plats lottas mellan B och C: plats 4. De har samma jämförelsetal, 5.
Nästa plats, plats 5, går till den av B och C som lottningen inte ger plats, med
jämförelsetalet 5.

Varje parti för sig och med samverkan
Grupp  Mandat      Ensam  Med samverkan  Skillnad
A          17          3              3         0
B           5  0 eller 1      0 eller 1    lottas
C           5  0 eller 1      0 eller 1    lottas
G           4          0              0         0
  D         2          0
  E         1          0
  F         1          0
)";

inline constexpr const char* WorkedExampleCsv =
    R"(namnd;val;scenario;grupp;mandat;platser;sakra;lottas;krav;kanbegara
Byggnadsnämnden;ledamoter;ensam;A;17;5;5;nej;4;ja
Byggnadsnämnden;ledamoter;ensam;B;5;1;1;nej;4;ja
Byggnadsnämnden;ledamoter;ensam;C;5;1;1;nej;4;ja
Byggnadsnämnden;ledamoter;ensam;D;2;0;0;nej;4;nej
Byggnadsnämnden;ledamoter;ensam;E;1;0;0;nej;4;nej
Byggnadsnämnden;ledamoter;ensam;F;1;0;0;nej;4;nej
Byggnadsnämnden;ledamoter;samverkan;A;17;4;4;nej;4;ja
Byggnadsnämnden;ledamoter;samverkan;B;5;1;1;nej;4;ja
Byggnadsnämnden;ledamoter;samverkan;C;5;1;1;nej;4;ja
Byggnadsnämnden;ledamoter;samverkan;G;4;1;1;nej;4;ja
Byggnadsnämnden;ersattare;ensam;A;17;3;3;nej;7;ja
Byggnadsnämnden;ersattare;ensam;B;5;;0;ja;7;nej
Byggnadsnämnden;ersattare;ensam;C;5;;0;ja;7;nej
Byggnadsnämnden;ersattare;ensam;D;2;0;0;nej;7;nej
Byggnadsnämnden;ersattare;ensam;E;1;0;0;nej;7;nej
Byggnadsnämnden;ersattare;ensam;F;1;0;0;nej;7;nej
Byggnadsnämnden;ersattare;samverkan;A;17;3;3;nej;7;ja
Byggnadsnämnden;ersattare;samverkan;B;5;;0;ja;7;nej
Byggnadsnämnden;ersattare;samverkan;C;5;;0;ja;7;nej
Byggnadsnämnden;ersattare;samverkan;G;4;0;0;nej;7;nej
)";
// clang-format on
